#include "GameManager.h"
#include "Side.h"

namespace vorlan {

bool acceptsTap(GamePhase phase, bool blackRound, Int cellCode, Int mark) {
    const bool ownPiece = cellCode == sideOf(blackRound).piece;
    switch (phase) {
        case GamePhase::selectPiece:
            return ownPiece;
        case GamePhase::movePiece:
            return mark == mark::reachable || ownPiece;
        case GamePhase::placeArrow:
            return mark == mark::reachable;
    }
    return false;
}

void GameManager::handleSquareTap(Int row, Int column) const {
    GameState& state = *gameState_;
    // The board never sends such a square; ignoring it keeps every access on the board.
    if (!onBoard(row, column)) return;
    if (state.isGameOver()) return;
    const bool black = state.blackRound();
    const Side& side = sideOf(black);
    if (side.autoOperate(state)) return;

    const Square tapped{row, column};
    const GamePhase phase = state.gamePhase();
    // A select step counts even for a square it then ignores.
    if (phase == GamePhase::selectPiece) countSelectStep();
    if (!acceptsTap(phase, black, state.chessBoardCell(tapped), state.availableMovesCell(tapped)))
        return;
    switch (phase) {
        case GamePhase::selectPiece:
            state.setSelectedPiece(tapped);
            calculateAvailableMoves(tapped);
            state.setGamePhase(GamePhase::movePiece);
            addHistory("选择了棋子 " + historySquareText(tapped));
            return;

        case GamePhase::movePiece: {
            const std::optional<Square> selected = state.selectedPiece();
            if (!selected) return;
            if (state.availableMovesCell(tapped) == mark::reachable) {
                moveSelectedPiece(*selected, tapped);
                addHistory("移动棋子到 " + historySquareText(tapped));
                scheduleHandOver(black);
            } else {
                state.setSelectedPiece(tapped);
                calculateAvailableMoves(tapped);
                addHistory("重新选择了棋子 " + historySquareText(tapped));
            }
            return;
        }

        case GamePhase::placeArrow:
            state.setChessBoardCell(tapped, side.obstacle);
            addHistory("放置障碍物在 " + historySquareText(tapped));
            if (!runEndOfTurn()) scheduleHandOver(std::nullopt);
            return;
    }
}

void GameManager::countSelectStep() const {
    GameState& state = *gameState_;
    if (state.blackRound()) state.incrementRoundNum();
}

void GameManager::moveSelectedPiece(Square selected, Square target) const {
    GameState& state = *gameState_;
    const Int code = state.chessBoardCell(selected);
    state.setChessBoardCell(target, code);
    state.setChessBoardCell(selected, cell::empty);
    state.setSelectedPiece(target);
    calculateAvailableMoves(target);
    state.setGamePhase(GamePhase::placeArrow);
}

bool GameManager::runEndOfTurn() const {
    GameState& state = *gameState_;
    const bool won = checkAndHandleWinCondition();
    state.setSelectedPiece(std::nullopt);
    state.setAvailableMoves(Board{});
    state.setGamePhase(GamePhase::selectPiece);
    if (!won) state.toggleBlackRound();
    state.setUnsavable(false);
    return won;
}

void GameManager::handOverToAutomaticSide() const {
    const GameState& state = *gameState_;
    const bool black = state.blackRound();
    if (sideOf(black).autoOperate(state)) autoOperate(black);
}

void GameManager::scheduleHandOver(std::optional<bool> onlyWhileSideToMove) const {
    // After a move the hand-over serves the side still to move. If that side has meanwhile
    // placed its obstacle, the obstacle's own hand-over serves the next side; acting here too
    // would start a second chain, which would go on to play the human side's pieces.
    mainQueue().asyncAfter(kHandOverDelay, [manager = *this, onlyWhileSideToMove] {
        if (onlyWhileSideToMove && *onlyWhileSideToMove != manager.gameState().blackRound()) return;
        manager.handOverToAutomaticSide();
    });
}

}  // namespace vorlan
