#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "FilePanels.h"

class QFileDialog;

namespace vorlan::ui {

// The save and open panels as non-modal file dialogs over the game window, limited to JSON.
// Each dialog deletes itself when it closes, after its completion has run exactly once.
class QtFilePanels : public FilePanels {
  public:
    explicit QtFilePanels(QWidget* window = nullptr) : window_(window) {}

    // The file the game is bound to, if any; the panels start in its folder.
    using BoundFile = std::function<std::optional<std::string>()>;
    void setBoundFile(BoundFile boundFile) { boundFile_ = std::move(boundFile); }

    // Where both panels start: the bound file's folder when it still exists, else the user's
    // documents folder, else the home folder; never the process's working directory.
    static QString startFolder(const std::optional<std::string>& boundFile);

    void beginSavePanel(const SavePanelSettings& settings, Completion completion) override;
    void beginOpenPanel(const OpenPanelSettings& settings, Completion completion) override;

  private:
    QFileDialog* makeDialog(const std::string& title, const std::string& message,
                            const std::vector<ContentType>& types);
    static void finishWith(QFileDialog* dialog, Completion completion);

    QPointer<QWidget> window_;
    BoundFile boundFile_;
};

}  // namespace vorlan::ui
