#include "GameData.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "Side.h"

namespace vorlan {

namespace {

using Json = nlohmann::json;
// The writer keeps keys in insertion order, which is field order.
using OrderedJson = nlohmann::ordered_json;

// Calls f(key, value) for the eight factors in the file's order, black's first.
template <class Factors, class F>
void forEachFactor(Factors& factors, F&& f) {
    for (const Side* side : kSides)
        for (const Factor factor : kFactors)
            f(side->factorName(factor), factors.of(side->black)[factor]);
}

// Calls f(key, value) for the two strategies in the file's order, black's first.
template <class Strategies, class F>
void forEachStrategy(Strategies& strategies, F&& f) {
    for (const Side* side : kSides) f(side->strategyName(), strategies[side->index()]);
}

// nlohmann's messages start with a tag such as "[json.exception.parse_error.101] ".
std::string withoutLibraryTag(std::string_view message) {
    if (message.starts_with("[json.exception.")) {
        const auto end = message.find("] ");
        if (end != std::string_view::npos) message.remove_prefix(end + 2);
    }
    return std::string(message);
}

// ---- Writing ----

OrderedJson boardJson(const Board& board) {
    OrderedJson rows = OrderedJson::array();
    for (const auto& row : board) rows.push_back(OrderedJson(row));
    return rows;
}

OrderedJson recordJson(const GameData::Fields& f) {
    OrderedJson history = OrderedJson::array();
    for (const HistoryEntry& entry : f.history) {
        OrderedJson item = OrderedJson::object();
        item["id"] = entry.id.text();
        item["action"] = entry.action;
        history.push_back(std::move(item));
    }

    OrderedJson j = OrderedJson::object();
    j["chessBoard"] = boardJson(f.chessBoard);
    j["blackRound"] = f.blackRound;
    j["history"] = std::move(history);
    // No selection is written as no keys, never as null.
    if (f.selectedPieceRow) j["selectedPieceRow"] = *f.selectedPieceRow;
    if (f.selectedPieceCol) j["selectedPieceCol"] = *f.selectedPieceCol;
    j["gamePhase"] = rawValue(f.gamePhase);
    j["availableMoves"] = boardJson(f.availableMoves);
    j["isGameOver"] = f.isGameOver;
    forEachStrategy(f.strategies,
                    [&](const std::string& key, const std::string& value) { j[key] = value; });
    j["roundNum"] = f.roundNum;
    j["mcList"] = f.mcList;
    forEachFactor(f.factors, [&](const std::string& key, double value) { j[key] = value; });
    return j;
}

// ---- Reading ----

// The record itself nests three levels (the rows of a board in the top-level object); one more
// lets an unknown key hold a small structure and a wrapped record be reported as what it is.
constexpr int kMaxNesting = 4;

// Walks the text once without building anything, so that what goes beyond the limits is
// refused before the document is built: a level beyond the nesting limit (10 MB of "[" would
// otherwise become some 800 MB of values), more values than the count limit (each costs tens
// of bytes in memory for the two or three it takes in the text), and text that is not JSON.
// The library's own filter callback cannot serve here: it rescans an array at the end of each
// object in it, so 100,000 objects in one array take minutes. Its twin is the LimitScan of
// Program/AlarmFile.cpp: the programs share no code, so the two are kept alike by hand, down to the
// messages of what they refuse.
class LimitScan final : public nlohmann::json_sax<Json> {
  public:
    enum class Stop { none, tooDeep, tooManyValues, notJson };

    bool null() override { return counted(); }
    bool boolean(bool) override { return counted(); }
    bool number_integer(number_integer_t) override { return counted(); }
    bool number_unsigned(number_unsigned_t) override { return counted(); }
    bool number_float(number_float_t, const string_t&) override { return counted(); }
    bool string(string_t&) override { return counted(); }
    bool binary(binary_t&) override { return counted(); }
    bool start_object(std::size_t) override { return opened(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return closed(); }
    bool start_array(std::size_t) override { return opened(); }
    bool end_array() override { return closed(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception& error) override {
        stop_ = Stop::notJson;
        message_ = error.what();
        return false;
    }

    Stop stop() const { return stop_; }
    const std::string& message() const { return message_; }

  private:
    bool counted() {
        if (++values_ <= GameData::kMaxValues) return true;
        stop_ = Stop::tooManyValues;
        return false;
    }
    bool opened() {
        if (depth_ >= kMaxNesting) {
            stop_ = Stop::tooDeep;
            return false;
        }
        ++depth_;
        return counted();
    }
    bool closed() {
        --depth_;
        return true;
    }

    int depth_ = 0;
    std::size_t values_ = 0;
    Stop stop_ = Stop::none;
    std::string message_;
};

std::string inQuotes(std::string_view path) {
    return "\"" + std::string(path) + "\"";
}

// A short picture of an offending value for the error text.
std::string describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::boolean:
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return value.dump();
        case Json::value_t::string: {
            std::string text = value.dump();
            return text.size() <= 64 ? text : "a long string";
        }
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value of another kind";
    }
}

[[noreturn]] void fail(std::string message) {
    throw GameDataError(std::move(message));
}

[[noreturn]] void wrongValue(std::string_view path, const Json& value, std::string_view expected) {
    fail(inQuotes(path) + " is " + describe(value) + ", expected " + std::string(expected));
}

std::string indexed(std::string_view path, std::size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

// A key that must be there; its value may still be of any type.
const Json& required(const Json& object, std::string_view key, std::string_view path) {
    const auto it = object.find(key);
    if (it == object.end()) fail("key " + inQuotes(path) + " is missing");
    return *it;
}

bool readBool(const Json& value, std::string_view path) {
    if (!value.is_boolean()) wrongValue(path, value, "a Boolean");
    return value.get<bool>();
}

// Only integer tokens count: 1.0 or 1e2 is refused where an integer is due.
Int readInt(const Json& value, std::string_view path) {
    if (value.is_number_unsigned()) {
        const auto raw = value.get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
            fail(inQuotes(path) + " is " + value.dump() + ", which does not fit a 64-bit integer");
        return static_cast<Int>(raw);
    }
    if (!value.is_number_integer()) wrongValue(path, value, "an integer");
    return value.get<Int>();
}

double readNumber(const Json& value, std::string_view path) {
    if (!value.is_number()) wrongValue(path, value, "a number");
    return value.get<double>();
}

std::string readString(const Json& value, std::string_view path) {
    if (!value.is_string()) wrongValue(path, value, "a string");
    return value.get<std::string>();
}

const Json& readArray(const Json& value, std::string_view path, std::string_view expected) {
    if (!value.is_array()) wrongValue(path, value, expected);
    return value;
}

// Absent or null gives none; anything else must be an integer.
std::optional<Int> readOptionalInt(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    return readInt(*it, key);
}

// Rows of integers that must be 8 by 8 with every value in 0..maxValue.
Board readBoard(const Json& object, std::string_view key, Int maxValue,
                std::string_view valueName) {
    const Json& rows = readArray(required(object, key, key), key, "an array of rows");
    if (rows.size() != kBoardSize)
        fail(inQuotes(key) + " has " + std::to_string(rows.size()) + " rows, expected 8");
    Board board{};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string rowPath = indexed(key, r);
        const Json& row = readArray(rows[r], rowPath, "an array of integers");
        if (row.size() != kBoardSize)
            fail(inQuotes(rowPath) + " has " + std::to_string(row.size()) + " values, expected 8");
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string path = indexed(rowPath, c);
            const Int value = readInt(row[c], path);
            if (value < 0 || value > maxValue)
                fail(inQuotes(path) + " is " + std::to_string(value) + ", expected " +
                     std::string(valueName) + " from 0 to " + std::to_string(maxValue));
            board[r][c] = value;
        }
    }
    return board;
}

std::vector<HistoryEntry> readHistory(const Json& object) {
    const Json& items =
        readArray(required(object, "history", "history"), "history", "an array of history entries");
    std::vector<HistoryEntry> history;
    history.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string path = indexed("history", i);
        const Json& item = items[i];
        if (!item.is_object()) wrongValue(path, item, "an object with \"id\" and \"action\"");
        const std::string idPath = path + ".id";
        const Json& idValue = required(item, "id", idPath);
        const auto id = Uuid::parse(readString(idValue, idPath));
        if (!id) wrongValue(idPath, idValue, "a UUID text");
        const std::string actionPath = path + ".action";
        history.emplace_back(*id, readString(required(item, "action", actionPath), actionPath));
    }
    return history;
}

GameData::Fields readRecord(const Json& j) {
    if (!j.is_object()) fail("the file holds " + describe(j) + ", not a JSON object");
    GameData::Fields f;
    f.chessBoard = readBoard(j, "chessBoard", cell::whiteObstacle, "a cell code");
    f.blackRound = readBool(required(j, "blackRound", "blackRound"), "blackRound");
    f.history = readHistory(j);
    f.selectedPieceRow = readOptionalInt(j, "selectedPieceRow");
    f.selectedPieceCol = readOptionalInt(j, "selectedPieceCol");
    if (f.selectedPieceRow && f.selectedPieceCol &&
        !onBoard(*f.selectedPieceRow, *f.selectedPieceCol))
        fail("the selected square " +
             historySquareText({*f.selectedPieceRow, *f.selectedPieceCol}) + " is off the board");
    const Json& phaseValue = required(j, "gamePhase", "gamePhase");
    const auto phase = gamePhaseFromRaw(readInt(phaseValue, "gamePhase"));
    if (!phase) wrongValue("gamePhase", phaseValue, "0, 1 or 2");
    f.gamePhase = *phase;
    f.availableMoves = readBoard(j, "availableMoves", mark::blocked, "a mark");
    f.isGameOver = readBool(required(j, "isGameOver", "isGameOver"), "isGameOver");
    forEachStrategy(f.strategies, [&](const std::string& key, std::string& value) {
        value = readString(required(j, key, key), key);
    });
    f.roundNum = readInt(required(j, "roundNum", "roundNum"), "roundNum");
    const Json& list = readArray(required(j, "mcList", "mcList"), "mcList", "an array of integers");
    for (std::size_t i = 0; i < list.size(); ++i)
        f.mcList.push_back(readInt(list[i], indexed("mcList", i)));
    forEachFactor(f.factors, [&](const std::string& key, double& value) {
        value = readNumber(required(j, key, key), key);
    });
    return f;
}

}  // namespace

std::string GameData::encode() const {
    // The JSON library would write a non-finite number as null, which no reader accepts back.
    forEachFactor(fields_.factors, [](const std::string& key, double value) {
        if (!std::isfinite(value))
            fail(inQuotes(key) + " is " + std::to_string(value) + ", not a finite number");
    });
    try {
        return recordJson(fields_).dump();
    } catch (const nlohmann::json::exception& e) {
        fail(withoutLibraryTag(e.what()));  // e.g. a text that is not valid UTF-8
    }
}

GameData GameData::decode(std::string_view text) {
    LimitScan scan;
    Json::sax_parse(text.begin(), text.end(), &scan);
    switch (scan.stop()) {
        case LimitScan::Stop::tooDeep:
            fail("the file nests arrays and objects deeper than " + std::to_string(kMaxNesting) +
                 " levels");
        case LimitScan::Stop::tooManyValues:
            fail("the file holds more than " + std::to_string(kMaxValues) + " values");
        case LimitScan::Stop::notJson:
            fail("the file is not valid JSON: " + withoutLibraryTag(scan.message()));
        case LimitScan::Stop::none:
            break;
    }
    Json document;
    try {
        document = Json::parse(text.begin(), text.end());
        return GameData(readRecord(document));
    } catch (const nlohmann::json::exception& e) {
        // The scan has found every flaw of the text; this only guards against a library surprise.
        fail(withoutLibraryTag(e.what()));
    }
}

std::optional<Square> GameData::selectedPiece() const {
    if (!fields_.selectedPieceRow || !fields_.selectedPieceCol) return std::nullopt;
    return Square{*fields_.selectedPieceRow, *fields_.selectedPieceCol};
}

}  // namespace vorlan
