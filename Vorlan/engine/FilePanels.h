#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlan {

// File kinds a panel may offer; the platform maps each to its own filter.
enum class ContentType { json };

struct SavePanelSettings {
    std::string title;
    std::string message;
    std::vector<ContentType> allowedContentTypes;
    std::string nameFieldStringValue;
    bool allowsOtherFileTypes = false;
};

struct OpenPanelSettings {
    std::string title;
    std::string message;
    std::vector<ContentType> allowedContentTypes;
    bool allowsMultipleSelection = false;
};

// The platform's save and open panels. Both are non-modal: begin returns at once, the game
// stays usable, and the completion runs later on the main thread, exactly once, with the chosen
// file-system path, or with nothing when the user cancelled or confirmed without a file. The
// panel lives until its completion has run.
class FilePanels {
  public:
    using Completion = std::function<void(std::optional<std::string> path)>;

    virtual ~FilePanels() = default;
    virtual void beginSavePanel(const SavePanelSettings& settings, Completion completion) = 0;
    virtual void beginOpenPanel(const OpenPanelSettings& settings, Completion completion) = 0;
};

// The process's panels: the window installs the Qt ones, tests scripted ones.
// The panels are not owned and must outlive every call of filePanels().
void installFilePanels(FilePanels* panels);
FilePanels& filePanels();

}  // namespace vorlan
