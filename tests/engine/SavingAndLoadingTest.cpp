/*
 * Drives saving and loading through real files in a temporary folder, scripted file panels and
 * captured stdout. Taps bring a game into a phase, it is saved, and the file is loaded into a
 * second game with other values. Three snapshot structs separate what a load restores, what it
 * keeps, and the flags that tie a game to a file; tests compare them before and after, and a
 * counter shows whether the state was written at all. Panel operations finish only when the test
 * answers the panel, so a test can act in between.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "EvaluationFactors.h"
#include "GameData.h"
#include "GameFixtures.h"
#include "GameManager.h"
#include "HostileFiles.h"
#include "ScriptedFilePanels.h"
#include "TempFolder.h"
#include "VirtualMainQueue.h"

namespace vorlan {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing::newGame;
using testing::NotificationCounter;
using testing::ScriptedFilePanels;
using testing::TempFolder;
using testing::VirtualMainQueue;

// The seven properties a load puts back.
struct Position {
    Board chessBoard;
    bool blackRound;
    std::vector<HistoryEntry> history;
    // Counts as one property, although the file stores row and column under two keys.
    std::optional<Square> selectedPiece;
    GamePhase gamePhase;
    Board availableMoves;
    bool isGameOver;
    // Compares all seven members, so a field added to the struct takes part without further code.
    friend bool operator==(const Position&, const Position&) = default;
};

// Fills the struct by position. The two boards have the same type, so exchanging them here would
// still compile; the order has to follow the declaration.
Position positionOf(const GameState& s) {
    return {s.chessBoard(), s.blackRound(),     s.history(),   s.selectedPiece(),
            s.gamePhase(),  s.availableMoves(), s.isGameOver()};
}

// What a load must leave alone.
struct Settings {
    // These values up to the factors are written to the file too, but a load does not take them
    // over; the game that loads keeps its own.
    Int roundNum;
    std::string blackStrategy, whiteStrategy;
    std::vector<Int> mcList;
    EvaluationFactors factors;
    // Not part of the file at all: whether a side plays by itself belongs to the running game.
    bool blackAutoOperate, whiteAutoOperate;
    friend bool operator==(const Settings&, const Settings&) = default;
};

// Filled by position as well, and several neighbours share a type, so the order must follow the
// declaration.
Settings settingsOf(const GameState& s) {
    return {s.roundNum(),        s.blackStrategy(),          s.whiteStrategy(),
            s.mcList(),          EvaluationFactors::from(s), s.blackAutoOperate(),
            s.whiteAutoOperate()};
}

// None of these four is stored in the file. Reading or writing a file leaves them alone; the panel
// operations change them after a success.
struct Flags {
    std::string currentUrl;
    bool withFile, unsavable, isPlaying;
    friend bool operator==(const Flags&, const Flags&) = default;
};

Flags flagsOf(const GameState& s) {
    return {s.currentUrl(), s.withFile(), s.unsavable(), s.isPlaying()};
}

// Lets googletest print flags in readable form when a recorded sequence differs from the expected
// one.
std::ostream& operator<<(std::ostream& out, const Flags& f) {
    return out << "{\"" << f.currentUrl << "\" withFile=" << f.withFile
               << " unsavable=" << f.unsavable << " isPlaying=" << f.isPlaying << "}";
}

// Runs the action and returns what it printed. googletest allows one stdout capture at a time, so
// an action must not call this function again.
std::string stdoutOf(const std::function<void()>& action) {
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
}

// Reads in binary mode, so bytes are compared as they lie on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Truncates an existing file, and closes it before returning because the stream is a temporary.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class SavingAndLoading : public ::testing::Test {
  protected:
    // Automatic moves wait in this queue and run only when a test advances it, which lets tests
    // count pending steps without real waiting.
    VirtualMainQueue queue;
    ScriptedFilePanels panels;
    TempFolder temp{"vorlan-save"};
    // Refers to the path inside `temp`, so `temp` has to be declared before it.
    const fs::path& folder = temp.path();

    std::string file(const std::string& name) const { return temp.file(name); }
    std::vector<std::string> folderEntries() const { return temp.entries(); }

    // Black has selected (0,2), moved it to (1,2) and now places its obstacle.
    static std::shared_ptr<GameState> gameInPhase(GamePhase phase) {
        // Plays one black turn by taps and stops at the phase asked for. The select phase is
        // reached by finishing the turn, not by returning a new game, so its board, history and
        // side to move differ from the start.
        auto s = newGame();
        GameManager m(s);
        m.handleSquareTap(0, 2);
        if (phase == GamePhase::movePiece) return s;
        m.handleSquareTap(1, 2);
        if (phase == GamePhase::placeArrow) return s;
        m.handleSquareTap(2, 2);  // the turn ends: white to move, nothing selected
        return s;
    }

    // A game with its own settings, to see that a load keeps them.
    static std::shared_ptr<GameState> otherGame() {
        auto s = newGame();
        // Each value set here differs from what the saved games carry, so a load that copied a
        // setting from the file would show in the comparison.
        for (int i = 0; i < 5; ++i) s->incrementRoundNum();
        s->setBlackStrategy(kMonteCarloStrategy);
        s->setWhiteStrategy("别的策略");
        s->setMcList({5, 0, 7, 2, 6, 2, 5, 2});
        s->setBlackControlFactor(2.5);
        s->setWhiteCenterFactor(-4);
        // White plays by itself here, so a load that started automatic play would add a step to
        // the queue.
        s->setWhiteAutoOperate(true);
        s->setBlackRound(false);
        // The games made by taps are not over, so a load also has to turn this flag back to false.
        s->setIsGameOver(true);
        return s;
    }

    std::string savedText(const std::shared_ptr<GameState>& source, const std::string& name) {
        // EXPECT and not ASSERT: the fatal form returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(GameManager(source).saveChessBoardToJSON(file(name)));
        return readText(file(name));
    }
};

// ---- Round trips ----

TEST_F(SavingAndLoading, AGameInEachPhaseLoadsBackAsSaved) {
    // Three phases cover a file without a selection and files with one, with white to move in the
    // first and black in the other two.
    for (GamePhase phase : {GamePhase::selectPiece, GamePhase::movePiece, GamePhase::placeArrow}) {
        const auto source = gameInPhase(phase);
        const std::string path = file("phase.json");
        ASSERT_TRUE(GameManager(source).saveChessBoardToJSON(path));

        const auto target = otherGame();
        // Snapshots are taken before the counter starts and before the load, so they describe the
        // game as it was.
        const Settings kept = settingsOf(*target);
        const Flags flags = flagsOf(*target);
        // Compared as a difference, since the game may already have steps waiting for other
        // reasons.
        const std::size_t pending = queue.pending();
        NotificationCounter counter(*target);
        EXPECT_EQ(stdoutOf([&] { EXPECT_TRUE(GameManager(target).loadChessBoardFromJSON(path)); }),
                  "");

        EXPECT_EQ(positionOf(*target), positionOf(*source)) << rawValue(phase);
        EXPECT_EQ(settingsOf(*target), kept);
        EXPECT_EQ(flagsOf(*target), flags) << "the file operation alone binds nothing";
        EXPECT_EQ(counter.count(), 7) << "one write per loaded property";
        EXPECT_EQ(queue.pending(), pending) << "a load starts no automatic step";
    }
}

TEST_F(SavingAndLoading, ALoadedTurnGoesOnWithTheNextClick) {
    const std::string path = file("move.json");
    ASSERT_TRUE(GameManager(gameInPhase(GamePhase::movePiece)).saveChessBoardToJSON(path));
    auto target = newGame();
    GameManager manager(target);
    ASSERT_TRUE(manager.loadChessBoardFromJSON(path));
    // (1,2) is a target of the piece on (0,2), which was selected before saving. The tap works
    // only if selection, marks and phase were all restored and fit together.
    manager.handleSquareTap(1, 2);
    EXPECT_EQ(target->gamePhase(), GamePhase::placeArrow);
    EXPECT_EQ(target->chessBoardCell({1, 2}), cell::blackPiece);
}

TEST_F(SavingAndLoading, AnEndedGameLoadsAsEnded) {
    auto source = gameInPhase(GamePhase::selectPiece);
    // Set by hand although black and white can still move. The flag must come from the file and
    // must not be worked out again from the board.
    source->setIsGameOver(true);
    const std::string path = file("over.json");
    ASSERT_TRUE(GameManager(source).saveChessBoardToJSON(path));
    auto target = newGame();
    ASSERT_TRUE(GameManager(target).loadChessBoardFromJSON(path));
    EXPECT_TRUE(target->isGameOver());
}

TEST_F(SavingAndLoading, ALoadAppliesThePropertiesInTheirOrder) {
    const auto source = gameInPhase(GamePhase::placeArrow);
    const std::string path = file("order.json");
    ASSERT_TRUE(GameManager(source).saveChessBoardToJSON(path));

    // A property equal in both games would leave no trace between two snapshots and break the
    // expected sequence, so the values the taps do not change are set to the opposite here.
    auto target = newGame();  // differs from the source in each of the seven
    target->setBlackRound(false);
    target->setIsGameOver(true);
    std::vector<Position> seen;
    // Observers are told before a property changes, so the first snapshot shows the old position
    // and each later one shows the effect of the write before it. The last write has no
    // notification after it, which is why the position is added once more after the load.
    auto subscription = target->subscribe([&] { seen.push_back(positionOf(*target)); });
    ASSERT_TRUE(GameManager(target).loadChessBoardFromJSON(path));
    seen.push_back(positionOf(*target));

    // Between two notifications exactly one property has changed, the next in order.
    ASSERT_EQ(seen.size(), 8u);
    // Lists the numbers of the properties that differ, counted in the order in which a load
    // applies them.
    const auto changed = [](const Position& a, const Position& b) {
        std::vector<int> out;
        if (a.chessBoard != b.chessBoard) out.push_back(0);
        if (a.blackRound != b.blackRound) out.push_back(1);
        if (a.history != b.history) out.push_back(2);
        if (a.selectedPiece != b.selectedPiece) out.push_back(3);
        if (a.gamePhase != b.gamePhase) out.push_back(4);
        if (a.availableMoves != b.availableMoves) out.push_back(5);
        if (a.isGameOver != b.isGameOver) out.push_back(6);
        return out;
    };
    // Seven steps between eight snapshots. Step 0 must change only the board, step 1 only the side
    // to move, and so on up to the end flag at step 6.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(changed(seen[k], seen[k + 1]), std::vector<int>{k});
}

// ---- Malformed files ----

struct Malformed {
    std::string name;
    std::string text;
    // Compared as the beginning of the message, so a case may give only the part that does not
    // depend on library wording.
    std::string description;  // what the printed line must say after the prefix
};

// Replaces the value at the placeholder with raw JSON text the library would not write.
std::string withRaw(Json document, const std::function<Json&(Json&)>& at, const std::string& raw) {
    // Works on its own copy of the document, so the caller's base stays usable for the next case.
    at(document) = "@@raw@@";
    std::string text = document.dump();
    // The marker has 7 characters and the dump adds two quotes, hence 9. The raw text thus
    // replaces the quotes too and stands in the file as a bare token.
    text.replace(text.find("\"@@raw@@\""), 9, raw);
    return text;
}

// Builds the whole table from one valid save. Most cases change a single value in a fresh copy, so
// the reported error can only come from that change.
std::vector<Malformed> malformedFiles(const std::string& valid) {
    const Json base = Json::parse(valid);
    std::vector<Malformed> cases;
    const auto edited = [&](std::string name, const std::function<void(Json&)>& edit,
                            std::string description) {
        Json document = base;
        edit(document);
        cases.push_back({std::move(name), document.dump(), std::move(description)});
    };

    for (std::string_view keyView : GameData::kCodingKeys) {
        const std::string key(keyView);
        // These two keys are optional: leaving them out or setting them to null means that nothing
        // is selected, which is not an error.
        if (key == "selectedPieceRow" || key == "selectedPieceCol") continue;
        edited(
            key + " missing", [&](Json& d) { d.erase(key); }, "key \"" + key + "\" is missing");
        edited(
            key + " null", [&](Json& d) { d[key] = nullptr; }, "\"" + key + "\" is null, expected");
    }

    // One more than the largest signed 64-bit integer. The JSON library still holds it as an
    // unsigned number, so the range has to be checked separately from the type.
    const std::uint64_t twoTo63 = std::uint64_t{1} << 63;
    // Reads the first history entry, so the valid save must come from a game in which something
    // has already happened.
    const std::string uuid = base["history"][0]["id"];
    const struct {
        const char* name;
        // Takes the document by reference and changes it in place; `edited` hands over a fresh
        // copy of the base each time.
        std::function<void(Json&)> edit;
        const char* description;
    } wrongTypes[] = {
        {"board a string", [](Json& d) { d["chessBoard"] = "board"; },
         "\"chessBoard\" is \"board\", expected an array of rows"},
        {"board row a number", [](Json& d) { d["chessBoard"][4] = 0; },
         "\"chessBoard[4]\" is 0, expected an array of integers"},
        {"fractional cell", [](Json& d) { d["chessBoard"][2][3] = 1.5; },
         "\"chessBoard[2][3]\" is 1.5, expected an integer"},
        {"whole-valued float cell", [](Json& d) { d["chessBoard"][0][0] = 1.0; },
         "\"chessBoard[0][0]\" is 1.0, expected an integer"},
        {"Boolean cell", [](Json& d) { d["chessBoard"][0][0] = true; },
         "\"chessBoard[0][0]\" is true, expected an integer"},
        {"2^63 cell", [=](Json& d) { d["chessBoard"][0][0] = twoTo63; },
         "\"chessBoard[0][0]\" is 9223372036854775808, which does not fit a 64-bit integer"},
        {"blackRound a number", [](Json& d) { d["blackRound"] = 1; },
         "\"blackRound\" is 1, expected a Boolean"},
        {"blackRound a string", [](Json& d) { d["blackRound"] = "true"; },
         "\"blackRound\" is \"true\", expected a Boolean"},
        {"isGameOver a number", [](Json& d) { d["isGameOver"] = 0; },
         "\"isGameOver\" is 0, expected a Boolean"},
        {"history an object", [](Json& d) { d["history"] = Json::object(); },
         "\"history\" is an object, expected an array of history entries"},
        {"history element a string", [](Json& d) { d["history"][0] = "text"; },
         "\"history[0]\" is \"text\", expected an object"},
        {"history element without id", [](Json& d) { d["history"][0].erase("id"); },
         "key \"history[0].id\" is missing"},
        {"history element without action", [](Json& d) { d["history"][0].erase("action"); },
         "key \"history[0].action\" is missing"},
        {"history id not a UUID", [](Json& d) { d["history"][0]["id"] = "not-a-uuid"; },
         "\"history[0].id\" is \"not-a-uuid\", expected a UUID text"},
        {"history id one digit short", [=](Json& d) { d["history"][0]["id"] = uuid.substr(1); },
         "\"history[0].id\" is"},
        {"history id in braces", [=](Json& d) { d["history"][0]["id"] = "{" + uuid + "}"; },
         "\"history[0].id\" is \"{"},
        {"history id a number", [](Json& d) { d["history"][0]["id"] = 42; },
         "\"history[0].id\" is 42, expected a string"},
        {"history action null", [](Json& d) { d["history"][0]["action"] = nullptr; },
         "\"history[0].action\" is null, expected a string"},
        {"selection row a string", [](Json& d) { d["selectedPieceRow"] = "0"; },
         "\"selectedPieceRow\" is \"0\", expected an integer"},
        {"selection column fractional", [](Json& d) { d["selectedPieceCol"] = 2.5; },
         "\"selectedPieceCol\" is 2.5, expected an integer"},
        {"gamePhase 3", [](Json& d) { d["gamePhase"] = 3; },
         "\"gamePhase\" is 3, expected 0, 1 or 2"},
        {"gamePhase -1", [](Json& d) { d["gamePhase"] = -1; },
         "\"gamePhase\" is -1, expected 0, 1 or 2"},
        {"gamePhase a string", [](Json& d) { d["gamePhase"] = "1"; },
         "\"gamePhase\" is \"1\", expected an integer"},
        {"strategy a number", [](Json& d) { d["blackStrategy"] = 5; },
         "\"blackStrategy\" is 5, expected a string"},
        {"strategy an array", [](Json& d) { d["whiteStrategy"] = Json::array({"x"}); },
         "\"whiteStrategy\" is an array, expected a string"},
        {"roundNum fractional", [](Json& d) { d["roundNum"] = 2.5; },
         "\"roundNum\" is 2.5, expected an integer"},
        {"roundNum 2^63", [=](Json& d) { d["roundNum"] = twoTo63; },
         "\"roundNum\" is 9223372036854775808, which does not fit a 64-bit integer"},
        {"mcList a number", [](Json& d) { d["mcList"] = 5; },
         "\"mcList\" is 5, expected an array of integers"},
        {"mcList element fractional",
         [](Json& d) {
             d["mcList"] = Json::array({1, 0.5});
         },
         "\"mcList[1]\" is 0.5, expected an integer"},
        {"factor a string", [](Json& d) { d["blackControlFactor"] = "1"; },
         "\"blackControlFactor\" is \"1\", expected a number"},
        {"factor a Boolean", [](Json& d) { d["whiteCenterFactor"] = false; },
         "\"whiteCenterFactor\" is false, expected a number"},
        // What this engine refuses though the types are right.
        {"board of 7 rows", [](Json& d) { d["chessBoard"].erase(7); },
         "\"chessBoard\" has 7 rows, expected 8"},
        {"board of 9 rows", [](Json& d) { d["chessBoard"].push_back(d["chessBoard"][0]); },
         "\"chessBoard\" has 9 rows, expected 8"},
        {"board row of 9", [](Json& d) { d["chessBoard"][3].push_back(0); },
         "\"chessBoard[3]\" has 9 values, expected 8"},
        {"board row empty", [](Json& d) { d["chessBoard"][3] = Json::array(); },
         "\"chessBoard[3]\" has 0 values, expected 8"},
        {"cell code 5", [](Json& d) { d["chessBoard"][6][1] = 5; },
         "\"chessBoard[6][1]\" is 5, expected a cell code from 0 to 4"},
        {"cell code -1", [](Json& d) { d["chessBoard"][0][0] = -1; },
         "\"chessBoard[0][0]\" is -1, expected a cell code from 0 to 4"},
        {"marks of 7 rows", [](Json& d) { d["availableMoves"].erase(0); },
         "\"availableMoves\" has 7 rows, expected 8"},
        {"marks row of 7", [](Json& d) { d["availableMoves"][7].erase(0); },
         "\"availableMoves[7]\" has 7 values, expected 8"},
        {"mark 3", [](Json& d) { d["availableMoves"][1][1] = 3; },
         "\"availableMoves[1][1]\" is 3, expected a mark from 0 to 2"},
        {"selection row 8", [](Json& d) { d["selectedPieceRow"] = 8; },
         "the selected square (8,2) is off the board"},
        {"selection column -1", [](Json& d) { d["selectedPieceCol"] = -1; },
         "the selected square (0,-1) is off the board"},
    };
    // All entries of the table pass through the same helper, which copies, edits and stores the
    // dumped text.
    for (const auto& c : wrongTypes) edited(c.name, c.edit, c.description);

    // The explicit `Json&` return type is needed. Without it the lambda would return a copy, and
    // the marker would not reach the document.
    const auto at = [](const char* key) { return [key](Json& d) -> Json& { return d[key]; }; };
    // A whole value, but written with an exponent, so the parser makes it a floating-point number;
    // integers are recognised by type and not by value.
    cases.push_back({"roundNum 1e3", withRaw(base, at("roundNum"), "1e3"),
                     "\"roundNum\" is 1000.0, expected an integer"});
    // One below the smallest 64-bit integer. The parser falls back to a double, which is why the
    // message shows a rounded value in exponent form.
    cases.push_back({"roundNum below the 64-bit range",
                     withRaw(base, at("roundNum"), "-9223372036854775809"),
                     "\"roundNum\" is -9.223372036854776e+18, expected an integer"});
    cases.push_back({"gamePhase 1.0", withRaw(base, at("gamePhase"), "1.0"),
                     "\"gamePhase\" is 1.0, expected an integer"});
    // Too large for a double, so the parser itself refuses it and the message speaks of invalid
    // JSON, not of the key.
    cases.push_back({"factor overflowing a double", withRaw(base, at("blackSafetyFactor"), "1e400"),
                     "the file is not valid JSON: number overflow parsing '1e400'"});
    // The library refuses to dump a string that is not UTF-8, so the byte can get into the file
    // only as raw text.
    cases.push_back({"text not UTF-8", withRaw(base, at("blackStrategy"), "\"\xff\""),
                     "the file is not valid JSON: parse error"});

    // Whole texts instead of edits, for files that are no JSON, are cut off, or hold something
    // other than an object at the top.
    const struct {
        const char* name;
        std::string text;
        const char* description;
    } documents[] = {
        {"empty file", "", "the file is not valid JSON: parse error at line 1, column 1"},
        {"not JSON", "save file", "the file is not valid JSON: parse error at line 1, column 1"},
        {"trailing text", valid + "x", "the file is not valid JSON: parse error"},
        {"cut short", valid.substr(0, valid.size() / 2), "the file is not valid JSON"},
        {"an array", "[" + valid + "]", "the file holds an array, not a JSON object"},
        {"null", "null", "the file holds null, not a JSON object"},
        {"a string", "\"{}\"", "the file holds \"{}\", not a JSON object"},
        {"an empty object", "{}", "key \"chessBoard\" is missing"},
    };
    for (const auto& d : documents) cases.push_back({d.name, d.text, d.description});
    return cases;
}

TEST_F(SavingAndLoading, MalformedFilesFailWithTheLineAndChangeNothing) {
    // Saved in the move phase because such a file has a selection, here (0,2). The cases that
    // change one coordinate expect the other in the message, as in (8,2) and (0,-1).
    const std::string valid = savedText(gameInPhase(GamePhase::movePiece), "valid.json");
    // Proves that the unedited file loads, so each refusal below is due to the edit.
    ASSERT_TRUE(GameManager(newGame()).loadChessBoardFromJSON(file("valid.json")));

    for (const Malformed& c : malformedFiles(valid)) {
        const std::string path = file("malformed.json");
        writeText(path, c.text);
        // A new target for each case, so an earlier case cannot influence a later one.
        const auto target = otherGame();
        const Position before = positionOf(*target);
        NotificationCounter counter(*target);
        bool loaded = true;
        const std::string out =
            stdoutOf([&] { loaded = GameManager(target).loadChessBoardFromJSON(path); });

        EXPECT_FALSE(loaded) << c.name;
        const std::string prefix = "读取JSON失败: ";
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the output begins with the prefix and the description.
        EXPECT_EQ(out.rfind(prefix + c.description, 0), 0u) << c.name << "\n  printed: " << out;
        // One line break in total and, by the next check, at the very end: the failure is reported
        // as a single line even when the file's text is odd.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.name;
        EXPECT_EQ(out.back(), '\n') << c.name;
        // Stricter than comparing positions, because a load that wrote something and then put it
        // back would also be noticed.
        EXPECT_EQ(counter.count(), 0) << c.name;
        EXPECT_EQ(positionOf(*target), before) << c.name;
    }
}

// ---- File errors ----

// The files that cannot be read are in the hostile table below; an empty path is one more.
TEST_F(SavingAndLoading, LoadOfAnEmptyPathReportsThatThereIsNoSuchFile) {
    // An empty path must go the way of any file that cannot be opened, with the system's reason in
    // the line and no change to the game.
    const auto target = otherGame();
    NotificationCounter counter(*target);
    bool loaded = true;
    EXPECT_EQ(stdoutOf([&] { loaded = GameManager(target).loadChessBoardFromJSON(""); }),
              "读取JSON失败: cannot open \"\": No such file or directory\n");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(SavingAndLoading, SaveReportsPathsThatCannotBeWrittenAndLeavesNothingBehind) {
    // A regular file used below as if it were a folder, which yields a different system error than
    // a folder that does not exist.
    writeText(folder / "plain file", "x");
    fs::create_directory(folder / "taken.json");
    // The listing is taken after the setup, so any entry found in addition later was left by a
    // save.
    const auto before = folderEntries();
    const struct {
        // The first two paths fail when the temporary file is created, the third only at the final
        // rename. The last is the case in which a finished temporary file has to be removed again.
        std::string path;
        std::string line;
    } cases[] = {
        {file("no such folder/game.json"), "保存JSON失败: cannot create a file beside \"" +
                                               file("no such folder/game.json") +
                                               "\": No such file or directory\n"},
        {file("plain file/game.json"), "保存JSON失败: cannot create a file beside \"" +
                                           file("plain file/game.json") + "\": Not a directory\n"},
        // Everything is written before the rename finds a folder in the way.
        {file("taken.json"),
         "保存JSON失败: cannot replace \"" + file("taken.json") + "\": Is a directory\n"},
    };
    const auto game = gameInPhase(GamePhase::selectPiece);
    for (const auto& c : cases) {
        NotificationCounter counter(*game);
        bool saved = true;
        EXPECT_EQ(stdoutOf([&] { saved = GameManager(game).saveChessBoardToJSON(c.path); }),
                  c.line);
        EXPECT_FALSE(saved);
        EXPECT_EQ(counter.count(), 0);
        EXPECT_EQ(folderEntries(), before) << "no temporary file is left";
    }
}

TEST_F(SavingAndLoading, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    // Root may write into a folder without write permission, so the save would succeed and the
    // expectations would not apply.
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    const std::string path = file("game.json");
    writeText(path, "old save");
    // Without the write bit no file can be created in the folder; read and execute remain, so
    // existing files can still be reached.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string out =
        stdoutOf([&] { EXPECT_FALSE(GameManager(newGame()).saveChessBoardToJSON(path)); });
    // Write permission returns before any check on the result, so the folder can be emptied
    // afterwards even if an expectation fails.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(out,
              "保存JSON失败: cannot create a file beside \"" + path + "\": Permission denied\n");
    EXPECT_EQ(readText(path), "old save");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"game.json"});
}

TEST_F(SavingAndLoading, AFailedEncodingLeavesTheOldFileAsItWas) {
    const std::string path = file("game.json");
    writeText(path, "old save");
    auto game = newGame();
    // Infinity cannot be written as JSON, so the save fails while the text is being built. The old
    // file and the folder must show no trace of the attempt.
    game->setBlackSafetyFactor(std::numeric_limits<double>::infinity());
    const std::string out =
        stdoutOf([&] { EXPECT_FALSE(GameManager(game).saveChessBoardToJSON(path)); });
    EXPECT_EQ(out, "保存JSON失败: \"blackSafetyFactor\" is inf, not a finite number\n");
    EXPECT_EQ(readText(path), "old save");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"game.json"});
}

TEST_F(SavingAndLoading, SaveReplacesAnExistingFileWholeAndKeepsItsPermissions) {
    const std::string path = file("game.json");
    // If the new text were written over the old one without cutting it, a tail of x would remain.
    // The saved text has no x of its own, so finding one means a leftover.
    writeText(path, std::string(100000, 'x'));  // longer than the new save
    // Readable by the group, which a newly made temporary file need not be, so the mode has to be
    // carried over from the file that is replaced.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto game = gameInPhase(GamePhase::placeArrow);
    ASSERT_TRUE(GameManager(game).saveChessBoardToJSON(path));

    const std::string text = readText(path);
    EXPECT_EQ(text.find('x'), std::string::npos);
    auto target = newGame();
    ASSERT_TRUE(GameManager(target).loadChessBoardFromJSON(path));
    EXPECT_EQ(positionOf(*target), positionOf(*game));
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"game.json"});
}

// ---- Files a user can pick by mistake ----

// The first position with one history line that makes its save as long as the limit allows,
// less a little room: the longest file that a load accepts.
std::shared_ptr<GameState> gameWithTheLongestLine() {
    // The margin of 2048 bytes is for the rest of the record, such as boards, keys and factors, so
    // the file ends up just under the limit.
    auto game = newGame();
    game->insertHistoryAtFront(HistoryEntry(std::string(GameData::kMaxFileBytes - 2048, 'x')));
    return game;
}

// Each load runs in a child process whose address space may grow by ten times the size limit
// and which must refuse within a second: a reader that blocks or keeps filling memory fails the
// case instead of stopping the test.
TEST_F(SavingAndLoading, WhatIsNotASaveIsRefusedAtOnceWithinTenTimesTheSizeLimit) {
    // Loads the file in a child process and reports by exit code: 0 for a load with the single
    // expected history entry, 3 for a load with another history, 1 for a clean refusal, 2 for a
    // refusal after something was written to the game.
    const auto loadInChild = [](const std::string& path, std::chrono::seconds deadline) {
        return kettartest::runInChild(
            [&] {
                // Built inside the child, since changes made there are not visible to the parent;
                // exit code and output are all that comes back.
                const auto target = otherGame();
                NotificationCounter counter(*target);
                const bool loaded = GameManager(target).loadChessBoardFromJSON(path);
                if (loaded) return target->history().size() == 1 ? 0 : 3;
                return counter.count() == 0 ? 1 : 2;  // 2: something was applied
            },
            deadline, 10 * GameData::kMaxFileBytes);
    };
    // Made from the reader's own limits, so the files stay just as extreme when those limits
    // change.
    for (const kettartest::HostileFile& f :
         kettartest::makeHostileFiles(folder, GameData::kMaxFileBytes, GameData::kMaxValues)) {
        // A file refused unread is refused at once. One that must be read to be judged is only
        // kept from hanging: a sanitizer build on a busy machine may take a few seconds over
        // 8 MiB.
        const auto outcome =
            loadInChild(f.path, f.readFirst ? std::chrono::seconds(60) : std::chrono::seconds(1));
        // Checked apart from the exit code, so that a read that hangs can be told from a wrong
        // answer.
        EXPECT_TRUE(outcome.finished) << f.path << ": still reading at the deadline";
        EXPECT_EQ(outcome.exitCode, 1) << f.path;
        // Equality with the whole line, so the reason must be the one meant for this file and
        // nothing else may be printed.
        EXPECT_EQ(outcome.output, "读取JSON失败: " + f.reason + "\n") << f.path;
    }

    ASSERT_TRUE(GameManager(gameWithTheLongestLine()).saveChessBoardToJSON(file("longest.json")));
    // Confirms the premise: if the rest of the record outgrew its margin, the file would be
    // refused for its size and the check below would mislead.
    ASSERT_LE(fs::file_size(file("longest.json")), GameData::kMaxFileBytes);
    const auto longest = loadInChild(file("longest.json"), std::chrono::seconds(60));
    EXPECT_TRUE(longest.finished) << "still reading the longest save at the deadline";
    // The counterpart to the refusals: the largest allowed save must load under the same memory
    // limit.
    EXPECT_EQ(longest.exitCode, 0);
    EXPECT_EQ(longest.output, "");
}

TEST_F(SavingAndLoading, ATurnThatNoClickCouldContinueIsRefusedBeforeAnythingIsApplied) {
    // Both bases are valid saves with correct types. The edits keep the form intact and break only
    // the fit between phase, selection, marks and board.
    const Json move = Json::parse(savedText(gameInPhase(GamePhase::movePiece), "move.json"));
    const Json place = Json::parse(savedText(gameInPhase(GamePhase::placeArrow), "place.json"));
    const struct {
        const char* name;
        Json base;
        std::function<void(Json&)> edit;
        std::string description;
    } cases[] = {
        {"move phase without a selection", move,
         [](Json& d) {
             // Both keys go, because a single remaining coordinate would already count as no
             // selection.
             d.erase("selectedPieceRow");
             d.erase("selectedPieceCol");
         },
         "the move phase has no selected piece"},
        {"move phase selecting an empty square", move, [](Json& d) { d["selectedPieceRow"] = 4; },
         "the move phase's selected square (4,2) holds no piece of the side to move"},
        {"move phase selecting the other side's piece", move,
         [](Json& d) {
             // Moves the selection from (0,2) to (7,2), where white has a piece while black is to
             // move. The square is occupied, so only the check of the side can refuse it.
             d["selectedPieceRow"] = 7;
             d["selectedPieceCol"] = 2;
         },
         "the move phase's selected square (7,2) holds no piece of the side to move"},
        {"move phase marking an occupied square", move,
         [](Json& d) { d["availableMoves"][7][2] = 1; },
         "the square (7,2) is marked reachable but is not empty"},
        {"obstacle phase without a reachable mark", place,
         [](Json& d) {
             // Clears the marks with value 1 and leaves those with value 2. The refusal shows that
             // a 2 does not count as reachable.
             for (Json& row : d["availableMoves"])
                 for (Json& mark : row)
                     if (mark == 1) mark = 0;
         },
         "the obstacle phase has no square marked reachable"},
        {"obstacle phase marking an occupied square", place,
         [](Json& d) { d["availableMoves"][0][5] = 1; },
         "the square (0,5) is marked reachable but is not empty"},
    };
    for (const auto& c : cases) {
        Json document = c.base;
        c.edit(document);
        writeText(file("stuck.json"), document.dump());
        const auto target = otherGame();
        const Position before = positionOf(*target);
        NotificationCounter counter(*target);
        bool loaded = true;
        const std::string out = stdoutOf(
            [&] { loaded = GameManager(target).loadChessBoardFromJSON(file("stuck.json")); });
        EXPECT_FALSE(loaded) << c.name;
        // Compared in full, unlike the malformed files, because this wording is the engine's own
        // and not the JSON library's.
        EXPECT_EQ(out, "读取JSON失败: " + c.description + "\n") << c.name;
        // The check must run before the first property is applied; a game changed halfway would be
        // left in a turn that no click could finish.
        EXPECT_EQ(counter.count(), 0) << c.name;
        EXPECT_EQ(positionOf(*target), before) << c.name;
    }
}

// Whatever the program writes, it reads back: every phase a turn passes through, by hand and
// by the automatic random player, and an ended game.
TEST_F(SavingAndLoading, EveryPhaseTheProgramSavesLoadsAgain) {
    std::set<GamePhase> phasesSeen;
    // Saves a game, loads it into a new one and compares the positions. A failed ASSERT leaves
    // only this lambda, so the calling test goes on with its next step.
    const auto reloads = [&](const std::string& name, const std::shared_ptr<GameState>& game) {
        const std::string path = file("own.json");
        ASSERT_TRUE(GameManager(game).saveChessBoardToJSON(path)) << name;
        const auto target = newGame();
        bool loaded = false;
        EXPECT_EQ(stdoutOf([&] { loaded = GameManager(target).loadChessBoardFromJSON(path); }), "")
            << name;
        EXPECT_TRUE(loaded) << name;
        EXPECT_EQ(positionOf(*target), positionOf(*game)) << name;
        // Recorded after the comparison, to show at the end that all three phases were really
        // saved.
        phasesSeen.insert(game->gamePhase());
    };
    for (GamePhase phase : {GamePhase::selectPiece, GamePhase::movePiece, GamePhase::placeArrow})
        reloads("by hand, phase " + std::to_string(rawValue(phase)), gameInPhase(phase));
    // A second tap on an own piece changes the selection within the move phase, so the marks in
    // the file must belong to (0,5) and no longer to (0,2).
    auto reselected = gameInPhase(GamePhase::movePiece);
    GameManager(reselected).handleSquareTap(0, 5);
    reloads("by hand, another piece chosen", reselected);

    auto automatic = newGame();
    automatic->setBlackAutoOperate(true);
    automatic->setWhiteAutoOperate(true);
    // Starts the chain; from here on the queue carries the game, as both sides play by themselves.
    GameManager(automatic).autoOperate(true);
    // The save comes before each advance, so the states between two automatic steps are covered.
    // The cap of 1000 ends a game that does not finish, which the check after the loop then
    // reports.
    for (int step = 0; step < 1000 && queue.pending() > 0; ++step) {
        reloads("automatic, step " + std::to_string(step), automatic);
        queue.advance(MainQueue::Duration(100));
    }
    // An empty queue alone is not enough: play might have stopped without an end, and the save of
    // an ended game below would then test the wrong thing.
    ASSERT_TRUE(automatic->isGameOver());
    reloads("automatic, ended", automatic);
    EXPECT_EQ(phasesSeen.size(), 3u);
}

// ---- Panels and the save-binding flags ----

TEST_F(SavingAndLoading, PanelsOpenWithTheirSettingsAndReturnAtOnce) {
    const auto state = newGame();
    GameManager manager(state);
    NotificationCounter counter(*state);
    // Returns with the panel still open. Nothing is written and no flag changes until the panel is
    // answered.
    manager.saveGame();
    manager.loadGame();  // the first panel does not block the second
    EXPECT_EQ(counter.count(), 0);
    ASSERT_EQ(panels.openCount(), 2u);

    // The settings belong to the panel at the front, so they are read before it is cancelled;
    // after that the load panel is the oldest.
    const SavePanelSettings& save = panels.oldest().save();
    EXPECT_EQ(save.title, "保存游戏");
    EXPECT_EQ(save.message, "选择保存游戏的目录和文件名");
    EXPECT_EQ(save.allowedContentTypes, std::vector<ContentType>{ContentType::json});
    EXPECT_EQ(save.nameFieldStringValue, "新游戏.json");
    EXPECT_FALSE(save.allowsOtherFileTypes);
    panels.cancel();

    const OpenPanelSettings& open = panels.oldest().open();
    EXPECT_EQ(open.title, "读取游戏");
    EXPECT_EQ(open.message, "选择游戏存档文件");
    EXPECT_EQ(open.allowedContentTypes, std::vector<ContentType>{ContentType::json});
    EXPECT_FALSE(open.allowsMultipleSelection);
    panels.cancel();
}

TEST_F(SavingAndLoading, FlagsFollowEachPanelOutcome) {
    enum class Operation { saveAs, load };
    const std::string good = file("good.json");
    // Written for its file alone; the returned text is not needed. The save-as case later writes
    // to the same path, and the load case reads whatever is there then.
    savedText(gameInPhase(GamePhase::placeArrow), "good.json");
    const std::string unwritable = file("no such folder/new.json");
    const std::string missing = file("missing.json");
    // A path without the file flag: an operation that is cancelled or fails has to leave even this
    // combination as it was.
    const Flags start{"old.json", false, false, false};

    struct Case {
        const char* name;
        Operation operation;
        // No value means that the user cancels the panel.
        std::optional<std::string> answer;
        bool printsFailure;
        std::vector<Flags> sequence;  // the flags before the first change and after each change
    };
    // The order of the writes is part of the expectation. A save sets the path, then `unsavable`,
    // then `withFile`; a load sets the path, then `withFile`, then `isPlaying`, then `unsavable`.
    const Case cases[] = {
        {"save-as cancelled", Operation::saveAs, std::nullopt, false, {start}},
        {"save-as, write failed", Operation::saveAs, unwritable, true, {start}},
        {"save-as, written",
         Operation::saveAs,
         good,
         false,
         {start,
          {good, false, false, false},
          {good, false, true, false},
          {good, true, true, false}}},
        {"load cancelled", Operation::load, std::nullopt, false, {start}},
        {"load, read failed", Operation::load, missing, true, {start}},
        {"load, read",
         Operation::load,
         good,
         false,
         {start,
          {good, false, false, false},
          {good, true, false, false},
          {good, true, false, true},
          {good, true, true, true}}},
    };
    for (const Case& c : cases) {
        const auto state = gameInPhase(GamePhase::movePiece);
        state->setCurrentUrl(start.currentUrl);
        state->setUnsavable(start.unsavable);
        const Position position = positionOf(*state);
        std::vector<Flags> sequence{flagsOf(*state)};
        // Observers run before the change, so each snapshot shows the flags left by the previous
        // write. The state after the last write is added by hand further down.
        auto subscription = state->subscribe([&] { sequence.push_back(flagsOf(*state)); });

        if (c.operation == Operation::saveAs)
            GameManager(state).saveGame();
        else
            GameManager(state).loadGame();
        // The operation runs while the panel is being answered, so the capture has to surround the
        // answer and not the opening.
        const std::string out = stdoutOf([&] { panels.answer(c.answer); });
        sequence.push_back(flagsOf(*state));
        // A load also notifies for the seven position properties, which leave the flags alone.
        // Merging equal neighbours removes those entries, and a cancelled operation shrinks to the
        // single start value.
        sequence.erase(std::unique(sequence.begin(), sequence.end()), sequence.end());

        EXPECT_EQ(sequence, c.sequence) << c.name;
        const std::string prefix =
            c.operation == Operation::saveAs ? "保存JSON失败: " : "读取JSON失败: ";
        // Both sides are truth values: the line must appear when a failure is expected and must be
        // absent otherwise.
        EXPECT_EQ(out.rfind(prefix, 0) == 0, c.printsFailure) << c.name << ": " << out;
        if (!c.printsFailure) {
            EXPECT_EQ(out, "") << c.name;
        }
        // Covers the cancelled panel as well as the missing file, since an empty answer also
        // differs from the good path.
        if (c.operation == Operation::load && c.answer != good) {
            EXPECT_EQ(positionOf(*state), position) << c.name;
        }
    }
    // Each case opened one panel and answered it, so none may be left.
    EXPECT_EQ(panels.openCount(), 0u);
}

TEST_F(SavingAndLoading, AFailedSaveAsLeavesAllTwentyFivePropertiesAsTheyWere) {
    // Bound to a file, with something unsaved: the panel names it and quick save writes there.
    const auto state = otherGame();
    state->setCurrentUrl(file("bound.json"));
    state->setWithFile(true);
    state->setIsPlaying(true);
    state->setUnsavable(false);
    // Done after the flags are set and before the snapshots, so whatever the tap changes belongs
    // to the state that has to survive.
    GameManager(state).handleSquareTap(0, 2);
    // The three snapshots together make 25: seven properties of the position, fourteen settings
    // (round number, two strategies, the list, eight factors, two automatic flags) and four flags.
    const Position position = positionOf(*state);
    const Settings settings = settingsOf(*state);
    const Flags flags = flagsOf(*state);
    NotificationCounter counter(*state);

    GameManager(state).saveGame();
    const std::string out = stdoutOf([&] { panels.answer(file("no such folder/new.json")); });

    EXPECT_EQ(out.rfind("保存JSON失败: ", 0), 0u) << out;
    EXPECT_EQ(positionOf(*state), position);
    EXPECT_EQ(settingsOf(*state), settings);
    EXPECT_EQ(flagsOf(*state), flags);
    // No notification at all, so the path was not set first and taken back after the failure.
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(SavingAndLoading, SaveAsOntoALinkReplacesTheFileItPointsTo) {
    fs::create_directory(folder / "real");
    writeText(folder / "real" / "game.json", "old game");
    // The link text is relative and is resolved from the folder of the link, not from the working
    // directory of the program.
    fs::create_symlink("real/game.json", folder / "link.json");
    const auto state = gameInPhase(GamePhase::movePiece);
    GameManager(state).saveGame();
    EXPECT_EQ(stdoutOf([&] { panels.answer(file("link.json")); }), "");

    // A rename onto the name of the link would put a regular file in its place and leave the old
    // game in `real` untouched; the save must follow the link first.
    EXPECT_TRUE(fs::is_symlink(folder / "link.json"));
    EXPECT_EQ(fs::read_symlink(folder / "link.json"), "real/game.json");
    // Lists the top folder only, so the file inside `real` does not appear, and a temporary file
    // left beside the link would.
    EXPECT_EQ(temp.entries(), (std::vector<std::string>{"link.json", "real"}));
    auto target = newGame();
    ASSERT_TRUE(GameManager(target).loadChessBoardFromJSON(file("real/game.json")));
    EXPECT_EQ(positionOf(*target), positionOf(*state));
    EXPECT_EQ(state->currentUrl(), file("link.json")) << "the game stays bound to the name chosen";
}

// A name of 250 bytes is within the 255 that a folder takes; the temporary file's name must not
// push it beyond.
TEST_F(SavingAndLoading, ANameOfTwoHundredFiftyBytesIsSaved) {
    std::string name;
    while (name.size() + 3 + 5 <= 250) name += "棋";  // three bytes each in UTF-8
    // The loop stops at 81 characters, or 243 bytes, because one more would not leave room for the
    // ending. Two letters fill the gap, and with the 5 bytes of ".json" the name has exactly 250.
    name += std::string(250 - 5 - name.size(), 'a') + ".json";
    ASSERT_EQ(name.size(), 250u);
    const auto state = gameInPhase(GamePhase::placeArrow);
    GameManager(state).saveGame();
    EXPECT_EQ(stdoutOf([&] { panels.answer(file(name)); }), "");
    EXPECT_TRUE(state->withFile());
    // The name must arrive unshortened, with no temporary file beside it.
    EXPECT_EQ(temp.entries(), std::vector<std::string>{name});
    auto target = newGame();
    ASSERT_TRUE(GameManager(target).loadChessBoardFromJSON(file(name)));
    EXPECT_EQ(positionOf(*target), positionOf(*state));
}

TEST_F(SavingAndLoading, SaveAsWritesTheGameAsItStandsWhenTheUserConfirms) {
    const auto state = newGame();
    GameManager manager(state);
    manager.saveGame();
    // The tap falls between opening and answering the panel. The file must contain it, so the
    // record is built on confirmation and not when the panel opens.
    manager.handleSquareTap(0, 2);  // play goes on while the panel is open
    panels.answer(file("later.json"));

    auto target = newGame();
    ASSERT_TRUE(GameManager(target).loadChessBoardFromJSON(file("later.json")));
    EXPECT_EQ(target->selectedPiece(), (Square{0, 2}));
    EXPECT_EQ(target->gamePhase(), GamePhase::movePiece);
}

TEST_F(SavingAndLoading, AnOpenPanelKeepsTheGameAlive) {
    auto state = newGame();
    // A weak pointer watches the game without keeping it alive itself.
    const std::weak_ptr<GameState> watch = state;
    // The manager is a temporary and is gone after this line, so the waiting completion has to
    // hold the game on its own.
    GameManager(state).saveGame();
    state.reset();
    ASSERT_FALSE(watch.expired());
    panels.answer(file("kept.json"));
    EXPECT_TRUE(fs::exists(file("kept.json")));
    // The completion must let go of the game after it has run, or each panel would keep one in
    // memory.
    EXPECT_TRUE(watch.expired()) << "released once the completion has run";
}

TEST_F(SavingAndLoading, QuickSaveWritesTheCurrentGameToTheBoundPath) {
    const auto state = newGame();
    GameManager manager(state);
    manager.saveGame();
    panels.answer(file("bound.json"));
    // Without this flag the path would not count as bound, and the rest of the test would have
    // nothing to build on.
    ASSERT_TRUE(state->withFile());

    manager.handleSquareTap(0, 2);
    // Created after the tap, so only notifications caused by the save are counted.
    NotificationCounter counter(*state);
    EXPECT_EQ(stdoutOf([&] { EXPECT_TRUE(manager.saveChessBoardToJSON(state->currentUrl())); }),
              "");
    EXPECT_EQ(counter.count(), 0) << "writing never changes the game";
    auto target = newGame();
    ASSERT_TRUE(GameManager(target).loadChessBoardFromJSON(file("bound.json")));
    EXPECT_EQ(positionOf(*target), positionOf(*state));

    // The bound folder has gone: the quick save fails and says so, still changing nothing.
    state->setCurrentUrl(file("gone/bound.json"));
    // Setting the path just now notified the counter, so it starts again from zero before the
    // failing save.
    counter.reset();
    const std::string out =
        stdoutOf([&] { EXPECT_FALSE(manager.saveChessBoardToJSON(state->currentUrl())); });
    // Only the prefix is compared, as the reason after it depends on the path; the exact wording
    // is covered by the tests of file errors.
    EXPECT_EQ(out.rfind("保存JSON失败: ", 0), 0u) << out;
    EXPECT_EQ(counter.count(), 0);
}

}  // namespace
}  // namespace vorlan
