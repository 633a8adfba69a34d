#include <algorithm>

#include "Console.h"
#include "GameManager.h"
#include "Random.h"

namespace vorlan {

namespace {

enum class Strategy { random, monteCarlo, unknown };

Strategy strategyNamed(const std::string& name) {
    if (name == kRandomStrategy) return Strategy::random;
    if (name == kMonteCarloStrategy) return Strategy::monteCarlo;
    return Strategy::unknown;
}

void reportUnknownStrategy() {
    printLine("未选中策略，棋局冻结");
}

}  // namespace

void GameManager::autoOperate(bool player) const {
    const GameState& state = *gameState_;
    if (state.isGameOver()) return;
    if (player != state.blackRound()) return;
    if (!(player ? state.blackAutoOperate() : state.whiteAutoOperate())) return;
    mainQueue().asyncAfter(kAutoStepDelay,
                           [manager = *this, player] { manager.automaticStep(player); });
}

void GameManager::automaticStep(bool player) const {
    switch (gameState_->gamePhase()) {
        case GamePhase::selectPiece:
            return automaticSelect(player);
        case GamePhase::movePiece:
            return automaticMove(player);
        case GamePhase::placeArrow:
            return automaticPlace(player);
    }
}

void GameManager::automaticSelect(bool player) const {
    GameState& state = *gameState_;
    if (state.blackRound()) state.incrementRoundNum();
    switch (strategyNamed(player ? state.blackStrategy() : state.whiteStrategy())) {
        case Strategy::random:
            randomSelect();
            break;
        case Strategy::monteCarlo:
            mcSelect();
            break;
        case Strategy::unknown:
            return reportUnknownStrategy();
    }
    mainQueue().asyncAfter(kAfterSelectDelay, [manager = *this] {
        const GameState& s = manager.gameState();
        if (!s.isGameOver()) manager.autoOperate(s.blackRound());
    });
}

void GameManager::automaticMove(bool player) const {
    GameState& state = *gameState_;
    const std::optional<Square> selected = state.selectedPiece();
    if (!selected) return;
    const std::vector<Square> moves = getAllAvailableMoves();
    switch (strategyNamed(player ? state.blackStrategy() : state.whiteStrategy())) {
        case Strategy::random:
            randomMove(moves, *selected);
            break;
        case Strategy::monteCarlo:
            mcMove(moves, *selected);
            break;
        case Strategy::unknown:
            return reportUnknownStrategy();
    }
    mainQueue().asyncAfter(kAfterMoveDelay, [manager = *this, player] {
        if (!manager.gameState().isGameOver()) manager.autoOperate(player);
    });
}

void GameManager::automaticPlace(bool player) const {
    GameState& state = *gameState_;
    const Int obstacle = obstacleCode(player);
    switch (strategyNamed(player ? state.blackStrategy() : state.whiteStrategy())) {
        case Strategy::random:
            randomPlace(obstacle);
            break;
        case Strategy::monteCarlo:
            mcPlace(obstacle);
            break;
        case Strategy::unknown:
            return reportUnknownStrategy();
    }
    if (runEndOfTurn()) return;
    mainQueue().asyncAfter(kAfterPlaceDelay, [manager = *this] {
        if (!manager.gameState().isGameOver()) manager.handOverToAutomaticSide();
    });
}

void GameManager::randomSelect() const {
    GameState& state = *gameState_;
    std::vector<Square> pieces = getAllAvailablePieces();
    std::shuffle(pieces.begin(), pieces.end(), randomEngine());
    for (Square piece : pieces) {
        calculateAvailableMoves(piece);
        if (getAllAvailableMoves().empty()) continue;
        state.setSelectedPiece(piece);
        state.setGamePhase(GamePhase::movePiece);
        addHistory("自动随机下棋 选择了棋子 " + squareText(piece));
        return;
    }
}

void GameManager::randomMove(const std::vector<Square>& availableMovesList, Square selected) const {
    GameState& state = *gameState_;
    const std::optional<std::size_t> choice = randomIndex(availableMovesList.size());
    if (!choice) {
        addHistory("自动随机下棋 当前棋子无有效移动，重新选择");
        state.setGamePhase(GamePhase::selectPiece);
        state.setSelectedPiece(std::nullopt);
        state.setAvailableMoves(Board{});
        return;
    }
    const Square target = availableMovesList[*choice];
    moveSelectedPiece(selected, target);
    addHistory("自动随机下棋 移动棋子到 " + squareText(target));
}

void GameManager::randomPlace(Int obstacleType) const {
    const std::vector<Square> squares = getAllAvailableMoves();
    const std::optional<std::size_t> choice = randomIndex(squares.size());
    if (!choice) return;
    gameState_->setChessBoardCell(squares[*choice], obstacleType);
    addHistory("自动随机下棋 放置障碍物在 " + squareText(squares[*choice]));
}

}  // namespace vorlan
