#include <array>
#include <exception>
#include <optional>
#include <string>

#include "Console.h"
#include "FileAccess.h"
#include "FilePanels.h"
#include "GameData.h"
#include "GameManager.h"
#include "Side.h"

namespace vorlan {

namespace {

const SavePanelSettings kSavePanel{
    .title = "保存游戏",
    .message = "选择保存游戏的目录和文件名",
    .allowedContentTypes = {ContentType::json},
    .nameFieldStringValue = "新游戏.json",
    .allowsOtherFileTypes = false,
};

const OpenPanelSettings kOpenPanel{
    .title = "读取游戏",
    .message = "选择游戏存档文件",
    .allowedContentTypes = {ContentType::json},
    .allowsMultipleSelection = false,
};

std::array<std::string, 2> strategiesOf(const GameState& s) {
    std::array<std::string, 2> strategies;
    for (const Side* side : kSides) strategies[side->index()] = side->strategy(s);
    return strategies;
}

GameData recordOf(const GameState& s) {
    const auto selected = s.selectedPiece();
    return GameData({
        .chessBoard = s.chessBoard(),
        .blackRound = s.blackRound(),
        .history = s.history(),
        .selectedPieceRow = selected ? std::optional<Int>(selected->row) : std::nullopt,
        .selectedPieceCol = selected ? std::optional<Int>(selected->column) : std::nullopt,
        .gamePhase = s.gamePhase(),
        .availableMoves = s.availableMoves(),
        .isGameOver = s.isGameOver(),
        .strategies = strategiesOf(s),
        .roundNum = s.roundNum(),
        .mcList = s.mcList(),
        .factors = EvaluationFactors::from(s),
    });
}

// A move or obstacle phase that no click could go on from is refused, since the game would be
// stuck until a new one: the move phase acts on the selected piece, the obstacle phase needs a
// square marked reachable, and a reachable mark on an occupied square would let a move or an
// obstacle overwrite what stands there. The program never writes such a file.
void refuseStuckTurn(const GameData& record) {
    const GamePhase phase = record.gamePhase();
    if (phase == GamePhase::selectPiece) return;
    const Board& board = record.chessBoard();
    const Board& marks = record.availableMoves();
    bool anyReachable = false;
    for (Int r = 0; r < kBoardSize; ++r) {
        for (Int c = 0; c < kBoardSize; ++c) {
            if (marks[r][c] != mark::reachable) continue;
            anyReachable = true;
            if (board[r][c] != cell::empty)
                throw GameDataError("the square " + historySquareText({r, c}) +
                                    " is marked reachable but is not empty");
        }
    }
    if (phase == GamePhase::movePiece) {
        const auto selected = record.selectedPiece();
        if (!selected) throw GameDataError("the move phase has no selected piece");
        if (board[selected->row][selected->column] != sideOf(record.blackRound()).piece)
            throw GameDataError("the move phase's selected square " + historySquareText(*selected) +
                                " holds no piece of the side to move");
    } else if (!anyReachable) {
        throw GameDataError("the obstacle phase has no square marked reachable");
    }
}

}  // namespace

void GameManager::saveGame() const {
    // The completion holds a manager, and so the state, until the user has answered.
    filePanels().beginSavePanel(kSavePanel, [manager = *this](std::optional<std::string> path) {
        if (!path) return;
        // Bound only once written: after a failed write the game stays bound where it was, so
        // the panel never names a file that was not written and a quick save goes on there.
        if (!manager.saveChessBoardToJSON(*path)) return;
        GameState& state = manager.gameState();
        state.setCurrentUrl(*path);
        state.setUnsavable(true);
        state.setWithFile(true);
    });
}

bool GameManager::saveChessBoardToJSON(const std::string& url) const {
    try {
        replaceFileAtomically(url, recordOf(*gameState_).encode());
        return true;
    } catch (const std::exception& e) {
        printLine(std::string("保存JSON失败: ") + e.what());
        return false;
    }
}

void GameManager::loadGame() const {
    filePanels().beginOpenPanel(kOpenPanel, [manager = *this](std::optional<std::string> path) {
        if (!path) return;
        if (!manager.loadChessBoardFromJSON(*path)) return;
        GameState& state = manager.gameState();
        state.setCurrentUrl(*path);
        state.setWithFile(true);
        state.setIsPlaying(true);
        state.setUnsavable(true);
        manager.handOverAfterLoad();
    });
}

bool GameManager::loadChessBoardFromJSON(const std::string& url) const {
    std::optional<GameData> record;
    try {
        record.emplace(GameData::decode(readWholeFile(url, GameData::kMaxFileBytes)));
        refuseStuckTurn(*record);
    } catch (const std::exception& e) {
        printLine(std::string("读取JSON失败: ") + e.what());
        return false;
    }
    // Only the position and the turn come back; strategies, round number, the Monte Carlo list
    // and the factors stay as this game has them.
    GameState& state = *gameState_;
    state.setChessBoard(record->chessBoard());
    state.setBlackRound(record->blackRound());
    state.setHistory(record->history());
    state.setSelectedPiece(record->selectedPiece());
    state.setGamePhase(record->gamePhase());
    state.setAvailableMoves(record->availableMoves());
    state.setIsGameOver(record->isGameOver());
    return true;
}

}  // namespace vorlan
