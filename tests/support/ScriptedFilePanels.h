#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "FilePanels.h"

namespace vorlan::testing {

// File panels that stay open until the test answers them. Every request is kept with its
// settings; answer() completes the oldest open panel with a path, or with nothing as a cancel.
// Installs itself while it lives.
class ScriptedFilePanels : public FilePanels {
  public:
    struct Request {
        std::variant<SavePanelSettings, OpenPanelSettings> settings;
        Completion completion;

        bool isSave() const { return std::holds_alternative<SavePanelSettings>(settings); }
        const SavePanelSettings& save() const { return std::get<SavePanelSettings>(settings); }
        const OpenPanelSettings& open() const { return std::get<OpenPanelSettings>(settings); }
    };

    ScriptedFilePanels() { installFilePanels(this); }
    ~ScriptedFilePanels() override { installFilePanels(nullptr); }
    ScriptedFilePanels(const ScriptedFilePanels&) = delete;
    ScriptedFilePanels& operator=(const ScriptedFilePanels&) = delete;

    void beginSavePanel(const SavePanelSettings& settings, Completion completion) override {
        open_.push_back({settings, std::move(completion)});
        ++opened_;
    }
    void beginOpenPanel(const OpenPanelSettings& settings, Completion completion) override {
        open_.push_back({settings, std::move(completion)});
        ++opened_;
    }

    std::size_t openCount() const { return open_.size(); }
    std::size_t openedInTotal() const { return opened_; }
    const Request& oldest() const {
        if (open_.empty()) throw std::logic_error("no panel is open");
        return open_.front();
    }

    // Closes the oldest open panel and runs its completion, as the user's answer would.
    void answer(std::optional<std::string> path) {
        if (open_.empty()) throw std::logic_error("no panel is open");
        Request request = std::move(open_.front());
        open_.pop_front();
        request.completion(std::move(path));
    }
    void cancel() { answer(std::nullopt); }

  private:
    std::deque<Request> open_;
    std::size_t opened_ = 0;
};

}  // namespace vorlan::testing
