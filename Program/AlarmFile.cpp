#include "AlarmFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "Log.h"

namespace alarmapp {
namespace {

using nlohmann::json;

// An alarm file nests two levels (objects in the array); two more give room to the values of
// the keys it ignores.
constexpr int kMaxNesting = 4;

struct NestedTooDeep {};

// Stops the parse as a level beyond the limit opens, before anything below it is built: 10 MB
// of "[" would otherwise become some 800 MB of values before the decoding refuses them.
bool refuseDeepNesting(int depth, json::parse_event_t event, json&) {
    const bool opens =
        event == json::parse_event_t::array_start || event == json::parse_event_t::object_start;
    if (opens && depth >= kMaxNesting) throw NestedTooDeep{};
    return true;
}

std::string where(std::size_t index, const char* key) {
    return "alarm " + std::to_string(index) + ", key \"" + key + "\"";
}

const json& member(const json& object, std::size_t index, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) throw AlarmFileError(where(index, key) + ": not found");
    return *found;
}

// Scalars are quoted as written; containers only by kind, since they may be huge or deep.
std::string describe(const json& value) {
    if (value.is_structured()) return std::string("an ") + value.type_name();
    std::string text = value.dump();
    if (text.size() > 60) {
        std::size_t cut = 57;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

[[noreturn]] void wrongType(std::size_t index, const char* key, const char* expected,
                            const json& value) {
    throw AlarmFileError(where(index, key) + ": expected " + expected + ", found " +
                         describe(value));
}

std::int64_t integerMember(const json& object, std::size_t index, const char* key) {
    const json& value = member(object, index, key);
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw AlarmFileError(where(index, key) + ": number " + value.dump() +
                                 " does not fit in a 64-bit signed integer");
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // Written with a fraction or an exponent: accepted only when it is a whole number in range.
        const double number = value.get<double>();
        constexpr double limit = 9223372036854775808.0;  // 2^63
        if (std::trunc(number) == number && number >= -limit && number < limit) {
            return static_cast<std::int64_t>(number);
        }
        throw AlarmFileError(where(index, key) + ": number " + value.dump() +
                             " does not fit in a 64-bit signed integer");
    }
    wrongType(index, key, "an integer", value);
}

std::shared_ptr<Alarm> decodeAlarm(const json& object, std::size_t index) {
    if (!object.is_object()) {
        throw AlarmFileError("alarm " + std::to_string(index) + ": expected an object, found " +
                             describe(object));
    }
    const json& name = member(object, index, "name");
    if (!name.is_string()) wrongType(index, "name", "a string", name);
    const std::int64_t hour = integerMember(object, index, "hour");
    const std::int64_t minute = integerMember(object, index, "minute");
    const json& triggered = member(object, index, "triggered");
    if (!triggered.is_boolean()) wrongType(index, "triggered", "true or false", triggered);
    return std::make_shared<Alarm>(
        Alarm{name.get<std::string>(), hour, minute, triggered.get<bool>()});
}

}  // namespace

AlarmList decodeAlarms(std::string_view text) {
    json document;
    try {
        document = json::parse(text, refuseDeepNesting);
    } catch (const NestedTooDeep&) {
        throw AlarmFileError("arrays and objects nested deeper than " +
                             std::to_string(kMaxNesting) + " levels");
    } catch (const json::exception& error) {
        throw AlarmFileError(std::string("not valid JSON: ") + error.what());
    }
    if (!document.is_array()) {
        throw AlarmFileError(std::string("expected an array of alarms at the top level, found ") +
                             document.type_name());
    }
    AlarmList alarms;
    alarms.reserve(document.size());
    for (std::size_t index = 0; index < document.size(); ++index) {
        alarms.push_back(decodeAlarm(document[index], index));
    }
    return alarms;
}

std::string readWholeFile(const std::filesystem::path& path) {
    const auto fail = [&path](int error) {
        return AlarmFileError("cannot read " + path.string() + ": " + std::strerror(error));
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fail(errno);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw fail(error);
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

std::string clockText(const Alarm& alarm) {
    return std::to_string(alarm.hour) + ":" + std::to_string(alarm.minute);
}

bool readJSON(const std::filesystem::path& url, AlarmList& alarms, const Clock& clock) {
    const auto now = [&clock] { return datePrefix(clock.now()); };
    try {
        AlarmList decoded = decodeAlarms(readWholeFile(url));
        alarms = std::move(decoded);
    } catch (const AlarmFileError& error) {
        printLine(now() + ": 读取JSON失败(" + error.what() + ")");
        return false;
    }
    printLine(now() + ": 读取JSON成功");
    printLine("闹钟数据：");
    for (const auto& alarm : alarms) {
        printLine("\n名称：" + alarm->name);
        printLine("时间：" + clockText(*alarm));
    }
    return true;
}

}  // namespace alarmapp
