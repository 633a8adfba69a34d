#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "EvaluationFactors.h"
#include "GamePhase.h"
#include "HistoryEntry.h"
#include "Types.h"

namespace vorlan {

// Why a record could not be written or read; what() says which key and what was wrong.
class GameDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One saved game: the record behind a save file. A plain value fixed when it is made; the
// JSON object has one key per value, named like the game's property, written in field order.
class GameData {
  public:
    // The twenty values in field order; the record is made from one of these, e.g.
    // GameData({.chessBoard = board, .blackRound = true, ...}).
    struct Fields {
        Board chessBoard{};
        bool blackRound = true;
        std::vector<HistoryEntry> history;
        std::optional<Int> selectedPieceRow;
        std::optional<Int> selectedPieceCol;
        GamePhase gamePhase = GamePhase::selectPiece;
        Board availableMoves{};
        bool isGameOver = false;
        // "blackStrategy" and "whiteStrategy", by sideIndex.
        std::array<std::string, 2> strategies;
        Int roundNum = 0;
        std::vector<Int> mcList;
        // The last eight values: black's four factors, then white's, in kFactors order.
        EvaluationFactors factors;

        friend bool operator==(const Fields&, const Fields&) = default;
    };

    // The key texts, in field order.
    static constexpr std::array<std::string_view, 20> kCodingKeys{
        "chessBoard",          "blackRound",         "history",
        "selectedPieceRow",    "selectedPieceCol",   "gamePhase",
        "availableMoves",      "isGameOver",         "blackStrategy",
        "whiteStrategy",       "roundNum",           "mcList",
        "blackControlFactor",  "blackSafetyFactor",  "blackSurroundFactor",
        "blackCenterFactor",   "whiteControlFactor", "whiteSafetyFactor",
        "whiteSurroundFactor", "whiteCenterFactor"};

    // The largest save file that is read. The longest game writes less than 30 KB; a user who
    // keeps choosing another piece adds a line per click, and 8 MiB leaves room for some 100,000
    // such lines.
    static constexpr std::size_t kMaxFileBytes = 8 * 1024 * 1024;
    // The most JSON values (scalars, arrays and objects) a record may hold: the longest game has
    // about 700, and this leaves room for some 40,000 extra history lines while keeping the
    // parsed document within a few times the file's size.
    static constexpr std::size_t kMaxValues = 128 * 1024;

    explicit GameData(Fields fields) : fields_(std::move(fields)) {}

    // The file's text: one compact UTF-8 JSON object. Throws GameDataError when a factor is
    // not finite or a text is not valid UTF-8; nothing is produced then.
    std::string encode() const;

    // Reads a whole file's text into a complete record or throws GameDataError. Beyond the
    // JSON types of the fields, it refuses what this engine cannot hold or show: a board or
    // mark array that is not 8 by 8, a cell code outside 0..4, a mark outside 0..2, a
    // selected square off the board, arrays and objects nested deeper than four levels and
    // more than kMaxValues values (both refused while parsing, before they are built).
    static GameData decode(std::string_view text);

    // What a load puts back into the game.
    const Board& chessBoard() const { return fields_.chessBoard; }
    bool blackRound() const { return fields_.blackRound; }
    const std::vector<HistoryEntry>& history() const { return fields_.history; }
    GamePhase gamePhase() const { return fields_.gamePhase; }
    const Board& availableMoves() const { return fields_.availableMoves; }
    bool isGameOver() const { return fields_.isGameOver; }

    // Both selection keys present: the selected square; otherwise no selection.
    std::optional<Square> selectedPiece() const;

    friend bool operator==(const GameData&, const GameData&) = default;

  private:
    Fields fields_;
};

}  // namespace vorlan
