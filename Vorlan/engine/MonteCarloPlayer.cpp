/*
 * Plays an automatic turn in three steps that share one plan, the state's mcList. mcSelect makes
 * the plan when the list is not for the current round and side, then selects its piece; mcMove and
 * mcPlace later read their squares from the same list. Each step checks the list before using it
 * and hands over to its random counterpart when the plan does not fit.
 */
#include <algorithm>

#include "Console.h"
#include "GameManager.h"
#include "Random.h"
#include "Side.h"
#include "TextForm.h"

namespace vorlan {

namespace {

// mcList layout: round number, side flag, then piece, target and obstacle as row, column.
constexpr std::size_t kCompleteListSize = 8;

// The offset is that of the row: 2 for the piece, 4 for the target, 6 for the obstacle. Nothing is
// bounds-checked here, so callers first compare the size with kCompleteListSize.
Square listedSquare(const std::vector<Int>& list, std::size_t at) {
    return {list[at], list[at + 1]};
}

bool contains(const std::vector<Square>& squares, Square s) {
    return std::find(squares.begin(), squares.end(), s) != squares.end();
}

}  // namespace

void GameManager::generateMcListForCurrentTurn() const {
    GameState& state = *gameState_;
    const Board board = state.chessBoard();
    const bool black = state.blackRound();
    state.setMcList({});
    state.appendMcList(state.roundNum());
    state.appendMcList(sideOf(black).mcListFlag);

    // The two header entries are already stored, so if the random fallback finds nothing either, a
    // list of size 2 remains and mcSelect takes it as having no plan.
    const std::optional<CompleteMove> best = findBestMoveWithMonteCarlo(board, black);
    if (!best) return generateRandomMcList();

    for (const Square s : {best->piece, best->target, best->arrow}) {
        state.appendMcList(s.row);
        state.appendMcList(s.column);
    }
    printLine(std::string(sideOf(black).text) + "蒙特卡洛生成走法: 棋子(" +
              consoleSquareText(best->piece) + ") -> 移动(" + consoleSquareText(best->target) +
              ") -> 箭(" + consoleSquareText(best->arrow) + ")");
}

void GameManager::generateRandomMcList() const {
    GameState& state = *gameState_;
    const std::vector<Square> pieces = getAllAvailablePieces();
    const std::optional<std::size_t> pieceChoice = randomIndex(pieces.size());
    if (!pieceChoice) return;
    const Square piece = pieces[*pieceChoice];

    calculateAvailableMoves(piece);
    const std::vector<Square> targets = getAllAvailableMoves();
    const std::optional<std::size_t> targetChoice = randomIndex(targets.size());
    if (!targetChoice) return;
    const Square target = targets[*targetChoice];

    // The move is tried on a copy. The piece's old square must be emptied before the obstacle
    // squares are computed, since an obstacle may land on it or pass over it.
    Board board = state.chessBoard();
    board[target.row][target.column] = sideOf(state.blackRound()).piece;
    board[piece.row][piece.column] = cell::empty;
    const std::vector<Square> arrows = calculateSimuMoves(target, board);
    const std::optional<std::size_t> arrowChoice = randomIndex(arrows.size());
    if (!arrowChoice) return;
    const Square arrow = arrows[*arrowChoice];

    state.setMcList({state.roundNum(), sideOf(state.blackRound()).mcListFlag, piece.row,
                     piece.column, target.row, target.column, arrow.row, arrow.column});
}

void GameManager::mcSelect() const {
    GameState& state = *gameState_;
    const Int flag = sideOf(state.blackRound()).mcListFlag;
    {
        const std::vector<Int> list = state.mcList();
        // The size tests come before the reads they guard. With {3, 1} stored, black in round 3
        // keeps the list, while white, whose flag is 0, gets a new one.
        if (list.empty() || list[0] != state.roundNum() || list.size() < 2 || list[1] != flag)
            generateMcListForCurrentTurn();
    }
    // Read again because the getter returns a copy, and the one above predates any new plan.
    const std::vector<Int> list = state.mcList();
    if (list.size() < kCompleteListSize || list[1] != flag) return randomSelect();

    const Square piece = listedSquare(list, 2);
    state.setSelectedPiece(piece);
    calculateAvailableMoves(piece);
    state.setGamePhase(GamePhase::movePiece);
    addHistory("蒙特卡洛方法 选择了棋子 " + historySquareText(piece));
}

void GameManager::mcMove(const std::vector<Square>& availableMovesList, Square selected) const {
    const std::vector<Int> list = gameState_->mcList();
    // The plan holds only for its own piece: {3, 1, 0, 2, 4, 2, 4, 5} moves (0, 2) to (4, 2), and
    // any other selected square leads to a random move.
    if (list.size() < kCompleteListSize || list[0] != gameState_->roundNum() ||
        selected != listedSquare(list, 2) || !contains(availableMovesList, listedSquare(list, 4)))
        return randomMove(availableMovesList, selected);

    const Square target = listedSquare(list, 4);
    moveSelectedPiece(selected, target);
    addHistory("蒙特卡洛方法 移动棋子到 " + historySquareText(target));
}

void GameManager::mcPlace(Int obstacleType) const {
    const std::vector<Int> list = gameState_->mcList();
    if (list.size() < kCompleteListSize || list[0] != gameState_->roundNum() ||
        !contains(getAllAvailableMoves(), listedSquare(list, 6)))
        return randomPlace(obstacleType);

    const Square arrow = listedSquare(list, 6);
    gameState_->setChessBoardCell(arrow, obstacleType);
    addHistory("蒙特卡洛方法 放置障碍物在 " + historySquareText(arrow));
}

}  // namespace vorlan
