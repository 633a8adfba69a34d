#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameState.h"
#include "MainQueue.h"
#include "Types.h"

namespace vorlan {

// Carries every rule, turn step, automatic step, save and load on one shared GameState.
// It keeps nothing else, so any number of managers around one state are interchangeable;
// delayed steps hold a copy, which keeps the state alive until they have run.
class GameManager {
public:
    explicit GameManager(std::shared_ptr<GameState> gameState) : gameState_(std::move(gameState)) {}

    GameState& gameState() const { return *gameState_; }

    // Board rules.
    struct WinCheck {
        bool isGameOver = false;
        std::optional<std::string> winner;
    };
    void initializeChessBoard() const;
    void addHistory(const std::string& event) const;
    void calculateAvailableMoves(Square from) const;
    std::vector<Square> getAllAvailablePieces() const;
    std::vector<Square> getAllCounterPieces() const;
    std::vector<Square> getAllAvailableMoves() const;
    WinCheck checkWinCondition() const;
    bool checkAndHandleWinCondition() const;

    // Turn flow.
    void handleSquareTap(Int row, Int column) const;
    // Win check and clean-up after an obstacle; true when the obstacle ended the game.
    bool runEndOfTurn() const;

    // Automatic players.
    void autoOperate(bool player) const;
    void randomSelect() const;
    void randomMove(const std::vector<Square>& availableMovesList, Square selected) const;
    void randomPlace(Int obstacleType) const;

    static constexpr MainQueue::Duration kManualHandOverDelay{500};
    static constexpr MainQueue::Duration kAutoStepDelay{200};
    static constexpr MainQueue::Duration kAfterSelectDelay{200};
    static constexpr MainQueue::Duration kAfterMoveDelay{300};
    static constexpr MainQueue::Duration kAfterPlaceDelay{300};

private:
    std::vector<Square> piecesWithCode(Int code) const;
    void scheduleManualHandOver(std::optional<bool> onlyWhileSideToMove) const;
    void handOverToAutomaticSide() const;
    void automaticStep(bool player) const;
    void automaticSelect(bool player) const;
    void automaticMove(bool player) const;
    void automaticPlace(bool player) const;
    // Moves the selected piece to target, as a click or an automatic move does.
    void moveSelectedPiece(Square selected, Square target) const;

    std::shared_ptr<GameState> gameState_;
};

}  // namespace vorlan
