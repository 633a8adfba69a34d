/*
 * Pins the JSON text of a saved game and the range of input its reader accepts. Most cases encode
 * one sample record, edit the parsed document and decode it again, then compare whole GameData
 * values, so an unexpected change in any compared field shows up. The nesting case alone goes
 * through a file and GameManager, because it also checks the printed line. Decoding judges the
 * record by itself; whether a phase fits its board is refused at load time, not here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "GameData.h"
#include "GameFixtures.h"
#include "GameManager.h"

namespace vorlan {
namespace {

using testing::boardFromRows;
using Json = nlohmann::ordered_json;

// One id is written in lower case and one in upper case, while the encoder must give both in upper
// case.
const Uuid kFirstId = *Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const Uuid kSecondId = *Uuid::parse("FFFFFFFF-0000-4000-8000-000000000001");

// The common starting record. Its board holds each cell code from 0 to 4, the marks include 1 and
// 2, and the two strategies differ, so swapped fields do not go unnoticed. In `strategies` and
// `factors` black comes first. No piece is selected, which leaves out two keys of the file.
GameData::Fields sampleFields() {
    return {
        .chessBoard =
            boardFromRows({"00100200", "", "10000001", "", "", "20000002", "3", "00200204"}),
        .blackRound = false,
        .history = {HistoryEntry(kFirstId, "白方 第1回合 选择了棋子 (7,2)"),
                    HistoryEntry(kSecondId, "黑方 第1回合 放置障碍物在 (6,0)")},
        .selectedPieceRow = std::nullopt,
        .selectedPieceCol = std::nullopt,
        .gamePhase = GamePhase::selectPiece,
        .availableMoves = boardFromRows({"", "", "", "", "", "", "", "12000000"}),
        .isGameOver = false,
        .strategies = {"纯随机下棋", "蒙特卡洛方法"},
        .roundNum = 7,
        .mcList = {7, 1, 0, 2, 0, 1, 3, 3},
        .factors = {.sides = {{{.control = 1, .safety = 0.5, .surround = 10, .center = -2.25},
                               {.control = 0.1, .safety = 1e300, .surround = 3, .center = 0}}}},
    };
}

// Each row brings its own leading comma, so the text can be appended after a row already written;
// a count of 0 adds nothing.
std::string emptyRows(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += ",[0,0,0,0,0,0,0,0]";
    return out;
}

TEST(SaveFile, WritesOneCompactObjectInFieldOrder) {
    // The raw strings use the delimiter j because the history texts end in `)"`, which would close
    // a plain raw string early. Rows the sample gives as "" or "3" appear here filled up with
    // zeros to eight values.
    const std::string expected =
        R"j({"chessBoard":[[0,0,1,0,0,2,0,0])j" + emptyRows(1) + R"j(,[1,0,0,0,0,0,0,1])j" +
        emptyRows(2) +
        R"j(,[2,0,0,0,0,0,0,2],[3,0,0,0,0,0,0,0],[0,0,2,0,0,2,0,4]],)j"
        R"j("blackRound":false,)j"
        R"j("history":[{"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","action":"白方 第1回合 选择了棋子 (7,2)"},)j"
        R"j({"id":"FFFFFFFF-0000-4000-8000-000000000001","action":"黑方 第1回合 放置障碍物在 (6,0)"}],)j"
        R"j("gamePhase":0,)j"
        R"j("availableMoves":[[0,0,0,0,0,0,0,0])j" +
        emptyRows(6) +
        R"j(,[1,2,0,0,0,0,0,0]],)j"
        R"j("isGameOver":false,"blackStrategy":"纯随机下棋","whiteStrategy":"蒙特卡洛方法",)j"
        R"j("roundNum":7,"mcList":[7,1,0,2,0,1,3,3],)j"
        R"j("blackControlFactor":1.0,"blackSafetyFactor":0.5,"blackSurroundFactor":10.0,)j"
        R"j("blackCenterFactor":-2.25,"whiteControlFactor":0.1,"whiteSafetyFactor":1e+300,)j"
        R"j("whiteSurroundFactor":3.0,"whiteCenterFactor":0.0})j";
    // Compared as one string, so key order, the lack of blanks and the number form all count: the
    // factor 1 must come out as 1.0 and 1e300 as 1e+300.
    EXPECT_EQ(GameData(sampleFields()).encode(), expected);
}

TEST(SaveFile, WritesTheSelectionKeysOnlyWhenAPieceIsSelected) {
    GameData::Fields selected = sampleFields();
    selected.selectedPieceRow = 3;
    selected.selectedPieceCol = 4;
    selected.gamePhase = GamePhase::movePiece;
    const std::string text = GameData(selected).encode();
    // The searched text begins with the end of the history array and runs into the phase, which
    // fixes the place of both selection keys as well as their values.
    EXPECT_NE(text.find(R"(}],"selectedPieceRow":3,"selectedPieceCol":4,"gamePhase":1,)"),
              std::string::npos)
        << text;
    // The two selection keys come on top of the 18 that are written in any case.
    EXPECT_EQ(Json::parse(text).size(), 20u);

    const std::string unselected = GameData(sampleFields()).encode();
    // This prefix covers both selection keys, and neither may appear, not even as null.
    EXPECT_EQ(unselected.find("selectedPiece"), std::string::npos);
    EXPECT_EQ(Json::parse(unselected).size(), 18u);
}

TEST(SaveFile, ReadsBackEveryRecordItWrites) {
    std::vector<GameData::Fields> records;
    records.push_back(sampleFields());
    {
        // A selection on (0,7), which is empty on the sample board, in the obstacle phase.
        // Decoding must take it, since it checks the form of the record and not whether play could
        // go on from there.
        GameData::Fields f = sampleFields();
        f.selectedPieceRow = 0;
        f.selectedPieceCol = 7;
        f.gamePhase = GamePhase::placeArrow;
        f.isGameOver = true;
        f.blackRound = true;
        records.push_back(f);
    }
    {
        GameData::Fields f = sampleFields();
        f.history.clear();
        f.mcList.clear();
        // One empty strategy and one with a quote, a line feed, a tab, a backslash and a control
        // character, each of which JSON text must escape.
        f.strategies = {"", "any text \"quoted\"\n\t\\ 和 \u0001"};
        records.push_back(f);
    }
    {
        GameData::Fields f = sampleFields();
        // Extremes of both number types: the ends of the integer range, the smallest positive
        // double, negative zero, a value that needs 17 digits, and the most negative finite
        // double. A writer with fewer digits would not read back as equal.
        f.roundNum = std::numeric_limits<Int>::max();
        f.mcList = {std::numeric_limits<Int>::min(), -1, 0, std::numeric_limits<Int>::max()};
        f.factors.of(true).control = 5e-324;
        f.factors.of(true).safety = -0.0;
        f.factors.of(false).center = 0.30000000000000004;
        f.factors.of(false).safety = -1.7976931348623157e308;
        records.push_back(f);
    }
    for (const GameData::Fields& f : records) {
        const GameData original(f);
        const std::string text = original.encode();
        // Compares records instead of texts, so the reader is held to the values that went in and
        // not just to being consistent with the writer.
        EXPECT_EQ(GameData::decode(text), original) << text;
    }
}

// JSON has no number for infinity or NaN. Eight factors with three such values give 24 cases, and
// each message must name the key at fault.
TEST(SaveFile, RefusesToWriteAFactorThatIsNotFinite) {
    using F = GameData::Fields;
    const struct {
        const char* key;
        bool black;
        Factor factor;
    } factors[] = {
        {"blackControlFactor", true, Factor::control},
        {"blackSafetyFactor", true, Factor::safety},
        {"blackSurroundFactor", true, Factor::surround},
        {"blackCenterFactor", true, Factor::center},
        {"whiteControlFactor", false, Factor::control},
        {"whiteSafetyFactor", false, Factor::safety},
        {"whiteSurroundFactor", false, Factor::surround},
        {"whiteCenterFactor", false, Factor::center},
    };
    const double bad[] = {std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (const auto& [key, black, factor] : factors) {
        for (double value : bad) {
            F f = sampleFields();
            f.factors.of(black)[factor] = value;
            // Caught by hand, not with EXPECT_THROW, so that the message can be examined; reaching
            // the line after encode counts as a failure.
            try {
                (void)GameData(f).encode();
                ADD_FAILURE() << key << " = " << value << " was written";
            } catch (const GameDataError& e) {
                EXPECT_NE(std::string(e.what()).find(std::string("\"") + key + "\""),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST(SaveFile, RefusesToWriteTextThatIsNotUtf8) {
    GameData::Fields f = sampleFields();
    // The byte 0xFF occurs in no UTF-8 text. The error has to arrive as GameDataError, the type
    // used for the other refusals.
    f.strategies[sideIndex(true)] = "\xff\xfe";
    EXPECT_THROW((void)GameData(f).encode(), GameDataError);
}

TEST(SaveFile, ReadsKeysInAnyOrderAndIgnoresUnknownKeys) {
    const GameData original(sampleFields());
    // nlohmann::json sorts keys alphabetically, far from field order.
    nlohmann::json shuffled = nlohmann::json::parse(original.encode());
    shuffled["comment"] = {{"nested", {1, 2, 3}}};
    // Begins like the two selection keys but equals neither, so a reader that matched by prefix
    // would trip over it.
    shuffled["selectedPiece"] = "not a key of the record";
    shuffled["0"] = nullptr;
    // The indent of 2 adds line breaks and blanks, so whitespace between tokens is covered as
    // well.
    const std::string text = shuffled.dump(2);
    // Makes sure the order really differs from the written one; otherwise the comparison below
    // would say nothing about order.
    ASSERT_LT(text.find("\"availableMoves\""), text.find("\"chessBoard\""));
    EXPECT_EQ(GameData::decode(text), original);
}

// A selection exists only when both keys hold a number. A missing key and a null count the same,
// and a lone coordinate is dropped instead of refused, even 9, because the board limits apply to a
// complete square.
TEST(SaveFile, ReadsEachSelectionKeyOnItsOwn) {
    struct Case {
        const char* name;
        Json row;  // a discarded value means: leave the key out
        Json column;
        std::optional<Square> expected;
    };
    const Json absent(Json::value_t::discarded);
    const Case cases[] = {
        {"both", 2, 5, Square{2, 5}},
        {"corner", 7, 0, Square{7, 0}},
        {"only the row", 2, absent, std::nullopt},
        {"only the column", absent, 5, std::nullopt},
        {"null row", nullptr, 5, std::nullopt},
        {"null column", 2, nullptr, std::nullopt},
        {"both null", nullptr, nullptr, std::nullopt},
        {"only the row, off the board", 9, absent, std::nullopt},
    };
    for (const Case& c : cases) {
        // The sample has no selection, so the keys added here are the only ones present.
        Json document = Json::parse(GameData(sampleFields()).encode());
        if (!c.row.is_discarded()) document["selectedPieceRow"] = c.row;
        if (!c.column.is_discarded()) document["selectedPieceCol"] = c.column;
        const GameData record = GameData::decode(document.dump());
        EXPECT_EQ(record.selectedPiece(), c.expected) << c.name;
    }
}

TEST(SaveFile, ReadsThePhasesAndAcceptsAnyNumberForAFactor) {
    const GamePhase phases[] = {GamePhase::selectPiece, GamePhase::movePiece,
                                GamePhase::placeArrow};
    // The raw number doubles as the index into `phases`. The sample has no selected piece, yet 1
    // and 2 decode: a phase without its selection is not a decoding error.
    for (Int raw = 0; raw < 3; ++raw) {
        Json document = Json::parse(GameData(sampleFields()).encode());
        document["gamePhase"] = raw;
        EXPECT_EQ(GameData::decode(document.dump()).gamePhase(), phases[raw]);
    }

    Json document = Json::parse(GameData(sampleFields()).encode());
    document["blackControlFactor"] = 3;                     // integer token
    document["blackSafetyFactor"] = -4;                     // negative integer token
    // This is 2^64 - 1, which a double cannot hold exactly. The decoded value and the literal in
    // `expected` both round to 2^64, so they compare equal.
    document["whiteCenterFactor"] = 18446744073709551615u;  // beyond the signed range
    GameData::Fields expected = sampleFields();
    expected.factors.of(true).control = 3.0;
    expected.factors.of(true).safety = -4.0;
    expected.factors.of(false).center = 18446744073709551615.0;
    EXPECT_EQ(GameData::decode(document.dump()), GameData(expected));
}

TEST(SaveFile, KeepsHistoryIdentifiersTextsAndOrder) {
    Json document = Json::parse(GameData(sampleFields()).encode());
    // Put back in lower case, since the encoder wrote it in upper case: reading must ignore the
    // case of the hex digits.
    document["history"][0]["id"] = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";  // lower case
    const GameData record = GameData::decode(document.dump());
    // Stops here if the count is wrong, as the lines below index both entries.
    ASSERT_EQ(record.history().size(), 2u);
    EXPECT_EQ(record.history()[0].id, kFirstId);
    EXPECT_EQ(record.history()[0].action, "白方 第1回合 选择了棋子 (7,2)");
    EXPECT_EQ(record.history()[1].id, kSecondId);
    // Written back in the standard upper-case form.
    EXPECT_NE(record.encode().find("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"), std::string::npos);
}

// Refused as the fifth level opens, so the parser never builds the millions of levels below it
// (the heap use of that is measured in bench/SaveFileBench.cpp).
TEST(SaveFile, RefusesNestingDeeperThanFourLevelsWithTheLoadLine) {
    const std::string record = GameData(sampleFields()).encode();
    Json fourDeep = Json::parse(record);
    // The document object is level one and the three arrays make four, the deepest nesting still
    // read.
    fourDeep["comment"] = Json::parse("[[[1]]]");
    EXPECT_EQ(GameData::decode(fourDeep.dump()), GameData(sampleFields()));

    // Each text reaches a fifth level in its own way: brackets only, four arrays inside the
    // document object, and a record whose board rows lie at level three, pushed to five by two
    // outer arrays. `substr(1)` drops the record's opening brace so that the new key can go in
    // front.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"6 MB of [", std::string(6 * 1024 * 1024, '[')},
        {"five levels in an unknown key", "{\"comment\":[[[[1]]]]," + record.substr(1)},
        {"a record in two arrays", "[[" + record + "]]"},
    };
    // The process id keeps test programs that run at the same time from sharing the file.
    const std::string path = (std::filesystem::path(::testing::TempDir()) /
                              ("vorlan-deep-" + std::to_string(::getpid()) + ".json"))
                                 .string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary and closes at the end of this statement, so the whole text is
        // on disk before the load opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        const auto game = testing::newGame();
        const Board before = game->chessBoard();
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(GameManager(game).loadChessBoardFromJSON(path));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "读取JSON失败: the file nests arrays and objects deeper than 4 levels\n");
        // A refused load must leave the board of the running game as it was.
        EXPECT_EQ(game->chessBoard(), before);
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace vorlan
