#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GamePhase.h"
#include "GameState.h"
#include "MainQueue.h"
#include "Types.h"

namespace vorlan {

// Whether a click on a square holding cellCode with target mark is taken in this phase by the
// side to move: its own piece to select (or select again), a reachable square to move to or to
// place on. handleSquareTap decides by it, and the board enables exactly these squares.
bool acceptsTap(GamePhase phase, bool blackRound, Int cellCode, Int mark);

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

    // Saving and loading; url is a plain file-system path. saveGame and loadGame open their
    // panel and return at once; the two file operations report their own failures on stdout.
    void saveGame() const;
    bool saveChessBoardToJSON(const std::string& url) const;
    void loadGame() const;
    bool loadChessBoardFromJSON(const std::string& url) const;

    // Automatic players.
    void autoOperate(bool player) const;
    void randomSelect() const;
    void randomMove(const std::vector<Square>& availableMovesList, Square selected) const;
    void randomPlace(Int obstacleType) const;

    // Monte Carlo player: one search per turn at the select step, recorded in mcList and
    // replayed by the move and place steps; every step falls back to the random player.
    void mcSelect() const;
    void mcMove(const std::vector<Square>& availableMovesList, Square selected) const;
    void mcPlace(Int obstacleType) const;
    void generateMcListForCurrentTurn() const;
    void generateRandomMcList() const;

    // Monte Carlo search on board copies; never writes the state. The search blocks its caller
    // while the candidates' playouts run on the parallel loop.
    std::vector<CompleteMove> getAllPossibleMoves(const Board& board, bool isBlack) const;
    std::optional<CompleteMove> findBestMoveWithMonteCarlo(const Board& board, bool isBlack) const;
    double simulateRandomGame(const CompleteMove& from, const Board& board, bool isBlack) const;
    bool isGameOver(const Board& board, bool isBlackTurn) const;
    double calculateFinalScore(const Board& board, bool originalIsBlack) const;
    std::optional<CompleteMove> getRandomMove(const Board& board, bool isBlack) const;

    static constexpr std::size_t kMaxCandidates = 10;
    static constexpr int kPlayoutsPerCandidate = 30;

    // Board evaluation; only evaluateBoard reads the state (its eight factors, on every call).
    // Squares passed in must lie on the board.
    std::vector<Square> calculateSimuMoves(Square from, const Board& board) const;
    double controlScore(bool forBlack, const Board& board, double factor) const;
    double safetyScore(bool forBlack, const Board& board, double factor,
                       double factorSurround) const;
    double centerScore(bool forBlack, const Board& board, double factor) const;
    double evaluateBoard(const Board& board, bool originalIsBlack) const;

    static constexpr MainQueue::Duration kHandOverDelay{500};
    static constexpr MainQueue::Duration kAutoStepDelay{200};
    static constexpr MainQueue::Duration kAfterSelectDelay{200};
    static constexpr MainQueue::Duration kAfterMoveDelay{300};
    static constexpr MainQueue::Duration kAfterPlaceDelay{300};

  private:
    std::vector<Square> piecesWithCode(Int code) const;
    // The rule of the round count: black's select step, clicked or automatic, counts a round.
    void countSelectStep() const;
    // The hand-over test 0.5 s from now: the side then to move plays if its switch is on. Given
    // a side, only while that side is still to move.
    void scheduleHandOver(std::optional<bool> onlyWhileSideToMove) const;
    void handOverToAutomaticSide() const;
    // After a successful load: ends the waiting calls of the sides switched off, and hands the
    // turn to the side to move if it is automatic.
    void handOverAfterLoad() const;
    // Puts the next call of player's chain on the main queue; call(manager) runs only if no new
    // game has ended the chain by the time it comes due.
    template <class Call>
    void scheduleChainCall(bool player, MainQueue::Duration delay, Call call) const;
    void automaticStep(bool player) const;
    void continueAfterSelect(bool player) const;
    void continueAfterMove(bool player) const;
    void handOverAfterPlace() const;
    void automaticSelect(bool player) const;
    void automaticMove(bool player) const;
    void automaticPlace(bool player) const;
    // Moves the selected piece to target, as a click or an automatic move does.
    void moveSelectedPiece(Square selected, Square target) const;

    std::shared_ptr<GameState> gameState_;
};

}  // namespace vorlan
