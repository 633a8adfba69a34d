#include <algorithm>
#include <array>
#include <utility>

#include "Console.h"
#include "GameManager.h"
#include "Random.h"
#include "Side.h"

namespace vorlan {

namespace {

// The three steps of a turn, as one strategy plays them.
struct StrategySteps {
    void (GameManager::*select)() const;
    void (GameManager::*move)(const std::vector<Square>&, Square) const;
    void (GameManager::*place)(Int) const;
};

// The steps of the named strategy; none for a name the pickers do not offer.
const StrategySteps* stepsOf(const std::string& strategy) {
    static const std::array<std::pair<const std::string*, StrategySteps>, 2> kStrategies{{
        {&kRandomStrategy,
         {&GameManager::randomSelect, &GameManager::randomMove, &GameManager::randomPlace}},
        {&kMonteCarloStrategy,
         {&GameManager::mcSelect, &GameManager::mcMove, &GameManager::mcPlace}},
    }};
    for (const auto& [name, steps] : kStrategies)
        if (*name == strategy) return &steps;
    return nullptr;
}

void reportUnknownStrategy() {
    printLine("未选中策略，棋局冻结");
}

}  // namespace

void GameManager::autoOperate(bool player) const {
    const GameState& state = *gameState_;
    if (state.isGameOver()) return;
    if (player != state.blackRound()) return;
    if (!sideOf(player).autoOperate(state)) return;
    // A side plays one chain: while one of its calls is pending, that call carries it on, so a
    // hand-over or a switch turned on again adds no second player for the same turn.
    if (state.automaticChains().isPending(player)) return;
    scheduleChainCall(player, kAutoStepDelay,
                      [player](const GameManager& m) { m.automaticStep(player); });
}

template <class Call>
void GameManager::scheduleChainCall(bool player, MainQueue::Duration delay, Call call) const {
    const AutomaticChains::Ticket ticket = gameState_->automaticChains().enqueue(player);
    mainQueue().asyncAfter(delay, [manager = *this, player, ticket, call] {
        // A new game since the call was scheduled has taken the ticket back.
        if (manager.gameState().automaticChains().take(player, ticket)) call(manager);
    });
}

void GameManager::automaticStep(bool player) const {
    const GameState& state = *gameState_;
    // Never in a finished game, and only for the side to move: a load may have changed both
    // since the step was scheduled. The chain of this side ends here; the side the load left
    // to move gets the turn the usual way, as after a clicked obstacle.
    if (state.isGameOver()) return;
    if (state.blackRound() != player) return scheduleHandOver(std::nullopt);
    switch (state.gamePhase()) {
        case GamePhase::selectPiece:
            return automaticSelect(player);
        case GamePhase::movePiece:
            return automaticMove(player);
        case GamePhase::placeArrow:
            return automaticPlace(player);
    }
}

void GameManager::automaticSelect(bool player) const {
    countSelectStep();
    const StrategySteps* steps = stepsOf(sideOf(player).strategy(*gameState_));
    if (!steps) return reportUnknownStrategy();
    (this->*steps->select)();
    scheduleChainCall(player, kAfterSelectDelay,
                      [player](const GameManager& m) { m.continueAfterSelect(player); });
}

void GameManager::automaticMove(bool player) const {
    GameState& state = *gameState_;
    const std::optional<Square> selected = state.selectedPiece();
    if (!selected) return;
    const std::vector<Square> moves = getAllAvailableMoves();
    const StrategySteps* steps = stepsOf(sideOf(player).strategy(state));
    if (!steps) return reportUnknownStrategy();
    (this->*steps->move)(moves, *selected);
    scheduleChainCall(player, kAfterMoveDelay,
                      [player](const GameManager& m) { m.continueAfterMove(player); });
}

void GameManager::automaticPlace(bool player) const {
    const Side& side = sideOf(player);
    const StrategySteps* steps = stepsOf(side.strategy(*gameState_));
    if (!steps) return reportUnknownStrategy();
    (this->*steps->place)(side.obstacle);
    if (runEndOfTurn()) return;
    // Held in this side's slot until it runs, so the side cannot start a second chain
    // meanwhile; the hand-over itself serves whichever side is to move by then.
    scheduleChainCall(player, kAfterPlaceDelay,
                      [](const GameManager& m) { m.handOverAfterPlace(); });
}

void GameManager::continueAfterSelect(bool player) const {
    const GameState& state = *gameState_;
    // The side to move at this moment is the step's own side, unless something else played.
    if (!state.isGameOver() && state.blackRound() == player) autoOperate(player);
}

void GameManager::continueAfterMove(bool player) const {
    if (!gameState_->isGameOver()) autoOperate(player);
}

void GameManager::handOverAfterPlace() const {
    if (!gameState_->isGameOver()) handOverToAutomaticSide();
}

void GameManager::handOverAfterLoad() const {
    GameState& state = *gameState_;
    // A side switched off while its call was waiting gets no step in the loaded game: that call
    // was meant to finish a turn of the old one.
    for (const Side* side : kSides)
        if (!side->autoOperate(state)) state.automaticChains().end(side->black);
    // The switches are not in the file and stay as they were: an automatic side to move plays
    // on, as after a clicked obstacle.
    scheduleHandOver(std::nullopt);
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
        addHistory("自动随机下棋 选择了棋子 " + historySquareText(piece));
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
    addHistory("自动随机下棋 移动棋子到 " + historySquareText(target));
}

void GameManager::randomPlace(Int obstacleType) const {
    const std::vector<Square> squares = getAllAvailableMoves();
    const std::optional<std::size_t> choice = randomIndex(squares.size());
    if (!choice) return;
    gameState_->setChessBoardCell(squares[*choice], obstacleType);
    addHistory("自动随机下棋 放置障碍物在 " + historySquareText(squares[*choice]));
}

}  // namespace vorlan
