#pragma once

#include <string>
#include <utility>

#include "Uuid.h"

namespace vorlan {

// One line of the move history; two entries with the same text are still different entries.
struct HistoryEntry {
    Uuid id;
    std::string action;

    explicit HistoryEntry(std::string text) : id(Uuid::random()), action(std::move(text)) {}
    HistoryEntry(Uuid storedId, std::string text) : id(storedId), action(std::move(text)) {}

    const std::string& description() const { return action; }

    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

}  // namespace vorlan
