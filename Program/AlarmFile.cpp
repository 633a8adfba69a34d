#include "AlarmFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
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

// nlohmann's messages start with a tag such as "[json.exception.parse_error.101] ".
std::string withoutLibraryTag(std::string_view message) {
    if (message.starts_with("[json.exception.")) {
        const auto end = message.find("] ");
        if (end != std::string_view::npos) message.remove_prefix(end + 2);
    }
    return std::string(message);
}

// Walks the text once without building anything, so that what goes beyond the limits is
// refused before the document is built: a level beyond the nesting limit (10 MB of "[" would
// otherwise become some 800 MB of values), more values than the count limit (each costs tens
// of bytes in memory for the two or three it takes in the text), and text that is not JSON.
// The library's own filter callback cannot serve here: it rescans an array at the end of each
// object in it, so 100,000 objects in one array take minutes. Its twin is the LimitScan of
// Vorlan/engine/GameData.cpp: the programs share no code, so the two are kept alike by hand, down
// to the messages of what they refuse.
class LimitScan final : public nlohmann::json_sax<json> {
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
    bool parse_error(std::size_t, const std::string&, const json::exception& error) override {
        stop_ = Stop::notJson;
        message_ = error.what();
        return false;
    }

    Stop stop() const { return stop_; }
    const std::string& message() const { return message_; }

  private:
    bool counted() {
        if (++values_ <= kMaxAlarmFileValues) return true;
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
    LimitScan scan;
    json::sax_parse(text, &scan);
    switch (scan.stop()) {
        case LimitScan::Stop::tooDeep:
            throw AlarmFileError("the file nests arrays and objects deeper than " +
                                 std::to_string(kMaxNesting) + " levels");
        case LimitScan::Stop::tooManyValues:
            throw AlarmFileError("the file holds more than " + std::to_string(kMaxAlarmFileValues) +
                                 " values");
        case LimitScan::Stop::notJson:
            throw AlarmFileError("the file is not valid JSON: " +
                                 withoutLibraryTag(scan.message()));
        case LimitScan::Stop::none:
            break;
    }
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& error) {
        throw AlarmFileError("the file is not valid JSON: " + withoutLibraryTag(error.what()));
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

namespace {

// Captures errno at once, before anything else can change it.
[[noreturn]] void fileFailure(std::string_view what, const std::filesystem::path& path) {
    const int error = errno;
    throw AlarmFileError(std::string(what) + " \"" + path.string() + "\": " + std::strerror(error));
}

// Closes a file descriptor on every way out, keeping errno for the failure that is reported.
struct FileCloser {
    explicit FileCloser(int descriptor) : fd(descriptor) {}
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser() {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    int fd;
};

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

}  // namespace

std::string readWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer. It changes nothing for
    // the regular files that are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fileFailure("cannot open", path);
    const FileCloser closer(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) fileFailure("cannot read", path);
    if (!S_ISREG(info.st_mode))
        throw AlarmFileError("cannot read \"" + path.string() + "\": " + kindOf(info.st_mode) +
                             ", not a regular file");
    const auto tooLarge = [&] {
        return AlarmFileError("cannot read \"" + path.string() + "\": larger than " +
                              std::to_string(maxBytes) + " bytes");
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw tooLarge();

    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        // One byte beyond the limit tells a file that has grown past it while being read.
        const std::size_t room = maxBytes - content.size() + 1;
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, room));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            fileFailure("cannot read", path);
        }
        content.append(chunk, static_cast<std::size_t>(got));
        if (content.size() > maxBytes) throw tooLarge();
    }
    return content;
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
