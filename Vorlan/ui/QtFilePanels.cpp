/*
 * Opens Qt file dialogs for saving and loading and turns the close of each into one completion
 * call. Both begin functions take a dialog from makeDialog, set the modes that differ between
 * them, and pass it to finishWith, which connects the completion and shows the dialog. Control
 * returns to the caller while the panel is still up, so the result arrives through the completion
 * alone. No pointer to the dialog is kept here; it frees itself on closing.
 */
#include "QtFilePanels.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>
#include <memory>

#include "Style.h"
#include "Text.h"

namespace vorlan::ui {

namespace {
QStringList nameFilters(const std::vector<ContentType>& types) {
    QStringList filters;
    for (ContentType type : types) {
        if (type == ContentType::json) filters << QStringLiteral("JSON (*.json)");
    }
    return filters;
}

// The panel's message above its file list; Qt's own dialog has no place for one.
void addMessage(QFileDialog* dialog, const QString& message) {
    // Qt's widget dialog is laid out in a grid. With another layout, or none, the message is
    // dropped and the panel still works.
    auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
    if (grid == nullptr || message.isEmpty()) return;
    auto* label = new QLabel(message, dialog);
    label->setObjectName(QStringLiteral("panelMessage"));
    label->setWordWrap(true);
    label->setFont(style::text(13));
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}
}  // namespace

QString QtFilePanels::startFolder(const std::optional<std::string>& boundFile) {
    if (boundFile && !boundFile->empty()) {
        // The file itself need not exist, only its folder: "/games/a.json" gives "/games" even
        // after a.json was deleted.
        const QDir folder = QFileInfo(qt(*boundFile)).absoluteDir();
        if (folder.exists()) return folder.absolutePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents;
    return QDir::homePath();
}

QFileDialog* QtFilePanels::makeDialog(const std::string& title, const std::string& message,
                                      const std::vector<ContentType>& types) {
    // window_ turns null once the window is destroyed; the dialog then simply has no parent.
    auto* dialog = new QFileDialog(window_.data());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog everywhere: the same look on every desktop, and drivable in tests.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setWindowTitle(qt(title));
    dialog->setNameFilters(nameFilters(types));
    // The bound file is asked for at each opening, so the folder follows the latest binding; an
    // unset function counts as no file.
    dialog->setDirectory(startFolder(boundFile_ ? boundFile_() : std::nullopt));
    // Must follow DontUseNativeDialog, because addMessage needs the widget layout of Qt's own
    // dialog.
    addMessage(dialog, qt(message));
    return dialog;
}

void QtFilePanels::finishWith(QFileDialog* dialog, Completion completion) {
    // finished fires once per close, whether accepted or cancelled.
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, completion = std::move(completion)](int result) {
                         const QStringList files = dialog->selectedFiles();
                         // An accepted dialog without a selected file is reported like a cancelled
                         // one, so the completion gets either a path or nullopt.
                         if (result == QDialog::Accepted && !files.isEmpty()) {
                             completion(files.first().toStdString());
                         } else {
                             completion(std::nullopt);
                         }
                     });
    // show(), not open(): open() would make the dialog window-modal, and the game must stay
    // playable while a panel is up.
    dialog->show();
}

void QtFilePanels::beginSavePanel(const SavePanelSettings& settings, Completion completion) {
    QFileDialog* dialog =
        makeDialog(settings.title, settings.message, settings.allowedContentTypes);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Added when the user types a name without an extension: "game" is returned as "game.json".
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(qt(settings.nameFieldStringValue));
    finishWith(dialog, std::move(completion));
}

void QtFilePanels::beginOpenPanel(const OpenPanelSettings& settings, Completion completion) {
    QFileDialog* dialog =
        makeDialog(settings.title, settings.message, settings.allowedContentTypes);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(settings.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                         : QFileDialog::ExistingFile);
    finishWith(dialog, std::move(completion));
}

}  // namespace vorlan::ui
