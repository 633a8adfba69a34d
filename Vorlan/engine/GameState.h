#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AutomaticChains.h"
#include "GamePhase.h"
#include "HistoryEntry.h"
#include "Types.h"

namespace vorlan {

inline const std::string kRandomStrategy = "纯随机下棋";
inline const std::string kMonteCarloStrategy = "蒙特卡洛方法";

// The 25 properties of a game in declaration order: type, getter, setter suffix, initial value.
#define VORLAN_GAME_STATE_PROPERTIES(X)                           \
    X(bool, withFile, WithFile, false)                            \
    X(Board, chessBoard, ChessBoard, Board{})                     \
    X(std::string, currentUrl, CurrentUrl, "")                    \
    X(bool, unsavable, Unsavable, true)                           \
    X(bool, isPlaying, IsPlaying, false)                          \
    X(bool, blackRound, BlackRound, true)                         \
    X(std::vector<HistoryEntry>, history, History, {})            \
    X(Board, availableMoves, AvailableMoves, Board{})             \
    X(std::optional<Square>, selectedPiece, SelectedPiece, {})    \
    X(GamePhase, gamePhase, GamePhase, GamePhase::selectPiece)    \
    X(bool, whiteAutoOperate, WhiteAutoOperate, false)            \
    X(bool, blackAutoOperate, BlackAutoOperate, false)            \
    X(bool, isGameOver, IsGameOver, false)                        \
    X(std::string, blackStrategy, BlackStrategy, kRandomStrategy) \
    X(std::string, whiteStrategy, WhiteStrategy, kRandomStrategy) \
    X(Int, roundNum, RoundNum, 0)                                 \
    X(std::vector<Int>, mcList, McList, {})                       \
    X(double, blackControlFactor, BlackControlFactor, 1.0)        \
    X(double, blackSafetyFactor, BlackSafetyFactor, 1.0)          \
    X(double, blackSurroundFactor, BlackSurroundFactor, 10.0)     \
    X(double, blackCenterFactor, BlackCenterFactor, 1.0)          \
    X(double, whiteControlFactor, WhiteControlFactor, 1.0)        \
    X(double, whiteSafetyFactor, WhiteSafetyFactor, 1.0)          \
    X(double, whiteSurroundFactor, WhiteSurroundFactor, 10.0)     \
    X(double, whiteCenterFactor, WhiteCenterFactor, 1.0)

// The one observable object that holds a game. Every write, in place or whole, notifies each
// observer once before the value is stored, whether or not the value changes. Main thread only;
// the Monte Carlo search copies the factors out before its workers start.
class GameState {
  public:
    using Observer = std::function<void()>;

    // Keeps an observer subscribed while it lives.
    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();

      private:
        friend class GameState;
        struct Registry;
        Subscription(std::weak_ptr<Registry> registry, std::uint64_t id)
            : registry_(std::move(registry)), id_(id) {}
        void release();
        std::weak_ptr<Registry> registry_;
        std::uint64_t id_ = 0;
    };

    GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // The observer is called before each write is stored, so it must neither read the state (it
    // would see the old value) nor write it (the store that follows would overwrite the write; a
    // debug build aborts). It should only note that a change is coming and react later.
    [[nodiscard]] Subscription subscribe(Observer observer);

#define VORLAN_DECLARE_ACCESSORS(Type, name, Name, initial) \
    Type name() const {                                     \
        return name##_;                                     \
    }                                                       \
    void set##Name(Type value) {                            \
        notify();                                           \
        name##_ = std::move(value);                         \
    }
    VORLAN_GAME_STATE_PROPERTIES(VORLAN_DECLARE_ACCESSORS)
#undef VORLAN_DECLARE_ACCESSORS

    // Cheap reads and the in-place changes the engine makes.
    // The history without a copy, for a view that compares it with what it shows on every
    // refresh; a history line may be megabytes long.
    const std::vector<HistoryEntry>& historyEntries() const {
        return history_;
    }
    Int chessBoardCell(Square s) const {
        return chessBoard_[s.row][s.column];
    }
    Int availableMovesCell(Square s) const {
        return availableMoves_[s.row][s.column];
    }
    void setChessBoardCell(Square s, Int code);
    void setAvailableMovesCell(Square s, Int mark);
    void insertHistoryAtFront(HistoryEntry entry);
    void toggleBlackRound();
    void incrementRoundNum();
    void appendMcList(Int value);

    // The automatic players' bookkeeping of pending calls, kept beside the properties: writing it
    // notifies nobody, and neither saving nor loading touches it.
    AutomaticChains& automaticChains() {
        return automaticChains_;
    }
    const AutomaticChains& automaticChains() const {
        return automaticChains_;
    }

  private:
    void notify();
    static void writeDuringNotification();

    std::shared_ptr<Subscription::Registry> registry_;

#define VORLAN_DECLARE_FIELD(Type, name, Name, initial) Type name##_ = initial;
    VORLAN_GAME_STATE_PROPERTIES(VORLAN_DECLARE_FIELD)
#undef VORLAN_DECLARE_FIELD

    AutomaticChains automaticChains_;
};

}  // namespace vorlan
