/*
 * Sets up a new game, marks the squares a piece can reach, lists pieces and squares, and detects
 * and records a win. The methods share one game state: calculateAvailableMoves writes marks for a
 * single square and getAllAvailableMoves reads them back, so the list belongs to whichever square
 * was calculated last. The win check runs this pair on the opponent's pieces and so overwrites the
 * marks.
 */
#include "GameManager.h"
#include "Side.h"

namespace vorlan {

void GameManager::initializeChessBoard() const {
    GameState& state = *gameState_;
    state.setHistory({});
    state.setSelectedPiece(std::nullopt);
    state.setGamePhase(GamePhase::selectPiece);
    state.setAvailableMoves(Board{});
    state.setChessBoard(Board{});
    state.setIsGameOver(false);
    for (const Side* side : kSides) side->autoOperate.write(state, false);
    // A pending automatic call of the old game must not play in the new one.
    state.automaticChains().endAll();
    for (const Side* side : kSides)
        for (const Square s : side->start) state.setChessBoardCell(s, side->piece);
}

// The prefix names the side to move and the round at the time of the call, so an event must be
// logged before the turn passes on.
void GameManager::addHistory(const std::string& event) const {
    GameState& state = *gameState_;
    std::string line = std::string(sideOf(state.blackRound()).text) + " 第" +
                       std::to_string(state.roundNum()) + "回合 " + event;
    state.insertHistoryAtFront(HistoryEntry(std::move(line)));
}

// Walks each line to the board's edge. From (0,0) with an obstacle on (0,3), the squares (0,1) and
// (0,2) become reachable and (0,3) to (0,7) blocked. Squares on no line keep the cleared value.
void GameManager::calculateAvailableMoves(Square from) const {
    GameState& state = *gameState_;
    state.setAvailableMoves(Board{});
    for (const Direction d : kLineOrder) {
        bool blocked = false;
        for (Square s{from.row + d.rowStep, from.column + d.columnStep}; onBoard(s.row, s.column);
             s.row += d.rowStep, s.column += d.columnStep) {
            if (!blocked && state.chessBoardCell(s) != cell::empty) blocked = true;
            state.setAvailableMovesCell(s, blocked ? mark::blocked : mark::reachable);
        }
    }
}

std::vector<Square> GameManager::piecesWithCode(Int code) const {
    std::vector<Square> pieces;
    for (Int r = 0; r < kBoardSize; ++r)
        for (Int c = 0; c < kBoardSize; ++c)
            if (gameState_->chessBoardCell({r, c}) == code) pieces.push_back({r, c});
    return pieces;
}

std::vector<Square> GameManager::getAllAvailablePieces() const {
    return piecesWithCode(sideOf(gameState_->blackRound()).piece);
}

std::vector<Square> GameManager::getAllCounterPieces() const {
    return piecesWithCode(sideOf(!gameState_->blackRound()).piece);
}

std::vector<Square> GameManager::getAllAvailableMoves() const {
    std::vector<Square> moves;
    for (Int r = 0; r < kBoardSize; ++r)
        for (Int c = 0; c < kBoardSize; ++c)
            if (gameState_->availableMovesCell({r, c}) == mark::reachable) moves.push_back({r, c});
    return moves;
}

// The side to move wins when no opposing piece can move; the search stops at the first one that
// can.
GameManager::WinCheck GameManager::checkWinCondition() const {
    GameState& state = *gameState_;
    const WinCheck over{true, std::string(sideOf(state.blackRound()).text)};
    if (state.isGameOver()) return over;
    for (Square piece : getAllCounterPieces()) {
        calculateAvailableMoves(piece);
        if (!getAllAvailableMoves().empty()) return {false, std::nullopt};
    }
    return over;
}

bool GameManager::checkAndHandleWinCondition() const {
    GameState& state = *gameState_;
    // A finished game also reports a win above, so the second test keeps it from being recorded
    // twice.
    if (!checkWinCondition().isGameOver || state.isGameOver()) return false;
    state.setIsGameOver(true);
    addHistory("获胜");
    for (const Side* side : kSides) side->autoOperate.write(state, false);
    return true;
}

}  // namespace vorlan
