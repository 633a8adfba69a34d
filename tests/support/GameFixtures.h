#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GameManager.h"
#include "GameState.h"

namespace vorlan::testing {

// A board drawn as eight rows of digits, row 0 first: "00100100" and so on.
inline Board boardFromRows(const std::vector<std::string_view>& rows) {
    Board board{};
    for (std::size_t r = 0; r < rows.size() && r < 8; ++r)
        for (std::size_t c = 0; c < rows[r].size() && c < 8; ++c) board[r][c] = rows[r][c] - '0';
    return board;
}

inline std::shared_ptr<GameState> newGame() {
    auto state = std::make_shared<GameState>();
    GameManager(state).initializeChessBoard();
    return state;
}

// The history lines, oldest first (the state keeps the newest first).
inline std::vector<std::string> historyOldestFirst(const GameState& state) {
    std::vector<std::string> lines;
    const auto history = state.history();
    for (auto it = history.rbegin(); it != history.rend(); ++it) lines.push_back(it->action);
    return lines;
}

// Counts the change notifications of one GameState while it lives.
class NotificationCounter {
  public:
    explicit NotificationCounter(GameState& state)
        : subscription_(state.subscribe([this] { ++count_; })) {}
    int count() const { return count_; }
    void reset() { count_ = 0; }

  private:
    int count_ = 0;
    GameState::Subscription subscription_;
};

}  // namespace vorlan::testing
