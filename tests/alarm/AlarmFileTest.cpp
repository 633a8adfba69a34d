/*
 * Checks the alarm reader end to end: what it prints, which list it leaves behind, and how it
 * copes with files that are too large, too deep or not alarm files. Table-driven cases call
 * readJSON in this process and compare its recorded lines with the expected listing or failure
 * reason. Costly inputs go through a child process with a deadline and a memory allowance, and the
 * child reports back by exit code and output. The remaining tests cover the dated prefix, the
 * local clock and whole-line printing. They change process-wide state, the TZ variable or standard
 * output, and put it back before other tests run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <thread>

#include "AlarmFile.h"
#include "AlarmProgram.h"
#include "ChildProcess.h"
#include "HostileFiles.h"
#include "Log.h"
#include "TestSupport.h"

namespace alarmapp {
namespace {

using testing::datePrefixLength;
using testing::LineRecorder;
using testing::TemporaryDirectory;
using testing::writeFile;

// regex_match must cover the whole text, and the pattern fits exactly 25 characters, as in
// "2025-12-19 06:03:00 +0000". The caller cuts datePrefixLength characters, so a prefix of another
// length fails here. Only the shape is checked, not whether month or hour is in range; the zone
// must be +0000.
bool isDatePrefix(const std::string& text) {
    static const std::regex prefix(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \+0000)");
    return std::regex_match(text, prefix);
}

struct ExpectedAlarm {
    // The fields mirror those compared after a read. Hour and minute are 64 bits wide because
    // out-of-range times load unchanged, down to INT64_MIN.
    std::string name;
    std::int64_t hour;
    std::int64_t minute;
    bool triggered;
};

// One input file and its expected outcome. A non-null reason marks a failure case, and then
// listing and alarms are not looked at. Cases with content also set folder, since the file is
// written inside it.
struct ReadCase {
    const char* label;
    bool folder;                         // create the alarm folder
    std::optional<std::string> content;  // nullopt: no alarms.json
    // On success: the lines after the dated success line, and the alarms read.
    std::vector<std::string> listing;
    std::vector<ExpectedAlarm> alarms;
    // On failure (listing empty and no alarms expected to load): text the reason must hold.
    const char* reason = nullptr;
    // Keeps test names short: gtest would otherwise print the bytes of the whole case.
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }
};

std::string alarmObject(const std::string& members) {
    return "{" + members + "}";
}

// The members of one valid alarm, without braces, so that cases can use it inside an array or as a
// bare top-level object. It must stay above readCases, whose initializer reads it: globals in one
// source file are initialized in order of definition.
const std::string wake = R"("name":"起床","hour":7,"minute":5,"triggered":false)";

class AlarmFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AlarmFileRead, ReportsAndReplacesTheListOnlyOnSuccess) {
    const ReadCase& c = GetParam();
    TemporaryDirectory home;
    const auto folder = home.path() / "Kettar-Alarm-Dec-2025";
    if (c.folder) std::filesystem::create_directories(folder);
    if (c.content) writeFile(folder / "alarms.json", *c.content);

    // A list from before the read, to see whether a failed read leaves it alone.
    const auto earlier = std::make_shared<Alarm>(Alarm{"earlier", 1, 2, false});
    AlarmList alarms{earlier};
    LineRecorder output;
    const bool ok = readJSON(folder / "alarms.json", alarms, SystemClock());

    // The fatal assertions guard what follows: front() needs a line, substr throws when it starts
    // beyond the end of the text, and begin() + 1 further down needs at least one element.
    ASSERT_FALSE(output.lines.empty());
    const std::string& first = output.lines.front();
    ASSERT_GE(first.size(), datePrefixLength);
    EXPECT_TRUE(isDatePrefix(first.substr(0, datePrefixLength))) << first;
    const std::string message = first.substr(datePrefixLength);

    if (c.reason != nullptr) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(output.lines.size(), 1u);
        const std::string opening = ": 读取JSON失败(";
        EXPECT_EQ(message.substr(0, opening.size()), opening) << message;
        EXPECT_EQ(message.back(), ')');
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        ASSERT_EQ(alarms.size(), 1u);
        // Compares the shared pointers, so the list must still hold the very same object; a new
        // alarm with equal fields would fail.
        EXPECT_EQ(alarms[0], earlier);
        return;
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, ": 读取JSON成功");
    const std::vector<std::string> rest(output.lines.begin() + 1, output.lines.end());
    EXPECT_EQ(rest, c.listing);
    // Fatal, because the loop below indexes both lists by the same i.
    ASSERT_EQ(alarms.size(), c.alarms.size());
    for (std::size_t i = 0; i < alarms.size(); ++i) {
        EXPECT_EQ(alarms[i]->name, c.alarms[i].name);
        EXPECT_EQ(alarms[i]->hour, c.alarms[i].hour);
        EXPECT_EQ(alarms[i]->minute, c.alarms[i].minute);
        EXPECT_EQ(alarms[i]->triggered, c.alarms[i].triggered);
    }
}

// Reasons are matched as substrings, and alarm numbers in them count from 0, so "alarm 1" is the
// second element. Times are listed without padding: 7 and 5 give 7:5. Whole numbers may be written
// as 7.0 or 1e1 (10), but 9223372036854775808 is one above the largest signed 64-bit value. For
// nesting, [{"note":{"deep":[1,2]}}] reaches level 4 and loads, while [[1]] under the same key
// opens level 5 and is refused.
const std::vector<ReadCase> readCases = {
    {"NoFolder", false, std::nullopt, {}, {}, "No such file or directory"},
    {"NoFile", true, std::nullopt, {}, {}, "No such file or directory"},
    {"EmptyFile", true, "", {}, {}, "not valid JSON"},
    {"NotJson", true, "[{\"name\":", {}, {}, "not valid JSON"},
    {"EmptyArray", true, "[]", {"闹钟数据："}, {}},
    {"OneAlarmSevenFive",
     true,
     "[" + alarmObject(wake) + "]",
     {"闹钟数据：", "\n名称：起床", "时间：7:5"},
     {{"起床", 7, 5, false}}},
    {"MissingTriggered",
     true,
     R"([{"name":"a","hour":7,"minute":5}])",
     {},
     {},
     "\"triggered\": not found"},
    {"KeysAreCaseSensitive",
     true,
     R"([{"Name":"a","hour":7,"minute":5,"triggered":false}])",
     {},
     {},
     "\"name\": not found"},
    {"HourAsString",
     true,
     R"([{"name":"a","hour":"7","minute":5,"triggered":false}])",
     {},
     {},
     "\"hour\": expected an integer"},
    {"HourWithFraction",
     true,
     R"([{"name":"a","hour":7.5,"minute":5,"triggered":false}])",
     {},
     {},
     "\"hour\": number 7.5 does not fit"},
    {"MinuteBeyond64Bits",
     true,
     R"([{"name":"a","hour":7,"minute":9223372036854775808,"triggered":false}])",
     {},
     {},
     "\"minute\": number 9223372036854775808 does not fit"},
    {"NameAsNumber",
     true,
     R"([{"name":1,"hour":7,"minute":5,"triggered":false}])",
     {},
     {},
     "\"name\": expected a string"},
    {"TriggeredAsNull",
     true,
     R"([{"name":"a","hour":7,"minute":5,"triggered":null}])",
     {},
     {},
     "\"triggered\": expected true or false"},
    {"TopLevelObject", true, alarmObject(wake), {}, {}, "expected an array"},
    {"ElementNotAnObject", true, "[" + alarmObject(wake) + ",[1]]", {}, {}, "alarm 1"},
    {"OneBadAlarmRejectsTheFile",
     true,
     "[" + alarmObject(wake) + R"(,{"name":"b","hour":7,"minute":5,"triggered":0}])",
     {},
     {},
     "alarm 1, key \"triggered\""},
    {"TwoAlarmsAtTheSameTimeInFileOrder",
     true,
     R"([{"name":"b","hour":6,"minute":30,"triggered":false},
         {"name":"a","hour":6,"minute":30,"triggered":false}])",
     {"闹钟数据：", "\n名称：b", "时间：6:30", "\n名称：a", "时间：6:30"},
     {{"b", 6, 30, false}, {"a", 6, 30, false}}},
    {"OutOfRangeTimesLoad",
     true,
     R"([{"name":"x","hour":25,"minute":75,"triggered":false},
         {"name":"y","hour":-1,"minute":-9223372036854775808,"triggered":false}])",
     {"闹钟数据：", "\n名称：x", "时间：25:75", "\n名称：y", "时间：-1:-9223372036854775808"},
     {{"x", 25, 75, false}, {"y", -1, INT64_MIN, false}}},
    {"TriggeredTrueLoads",
     true,
     R"([{"name":"t","hour":0,"minute":0,"triggered":true}])",
     {"闹钟数据：", "\n名称：t", "时间：0:0"},
     {{"t", 0, 0, true}}},
    {"ExtraKeyIgnoredAndWholeNumbersAccepted",
     true,
     R"([{"note":{"deep":[1,2]},"name":"","hour":7.0,"minute":1e1,"triggered":false}])",
     {"闹钟数据：", "\n名称：", "时间：7:10"},
     {{"", 7, 10, false}}},
    // Refused as the fifth level opens, before the parser builds what lies below it (the heap
    // use of that is measured in bench/AlarmFileBench.cpp).
    {"NestedFiveLevelsInAnIgnoredKey",
     true,
     R"([{"note":{"deep":[[1]]},"name":"","hour":7,"minute":1,"triggered":false}])",
     {},
     {},
     "the file nests arrays and objects deeper than 4 levels"},
    {"SixMegabytesOfOpeningBrackets",
     true,
     std::string(6 * 1024 * 1024, '['),
     {},
     {},
     "the file nests arrays and objects deeper than 4 levels"},
};

// The label becomes part of the test name, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AlarmFileRead, ::testing::ValuesIn(readCases),
                         [](const auto& test) { return std::string(test.param.label); });

// Each read runs in a child process whose address space may grow by ten times the size limit
// and which must refuse within a second, so a read that blocks or fills the memory fails the
// case rather than stopping the test.
TEST(AlarmFile, WhatIsNotAnAlarmFileIsRefusedAtOnceWithinTenTimesTheSizeLimit) {
    TemporaryDirectory home;
    // The longest file that is accepted: one alarm with a name that nearly fills the limit.
    const std::string longName(kMaxAlarmFileBytes - 100, 'n');
    // The child exits with 0 only if the file loads as one alarm bearing the long name, otherwise
    // with 1. The size check comes first so that alarms[0] is not touched in an empty list.
    const auto readInChild = [&longName](const std::filesystem::path& path,
                                         std::chrono::seconds deadline) {
        return kettartest::runInChild(
            [&] {
                AlarmList alarms;
                const bool read = readJSON(path, alarms, SystemClock());
                return read && alarms.size() == 1 && alarms[0]->name == longName ? 0 : 1;
            },
            deadline, 10 * kMaxAlarmFileBytes);
    };
    for (const kettartest::HostileFile& f :
         kettartest::makeHostileFiles(home.path(), kMaxAlarmFileBytes, kMaxAlarmFileValues)) {
        // A file refused unread is refused at once. One that must be read to be judged is only
        // kept from hanging: a sanitizer build on a busy machine may take a few seconds over
        // 8 MiB.
        const auto outcome =
            readInChild(f.path, f.readFirst ? std::chrono::seconds(60) : std::chrono::seconds(1));
        EXPECT_TRUE(outcome.finished) << f.path << ": still reading at the deadline";
        EXPECT_EQ(outcome.exitCode, 1) << f.path;
        // The brackets and the line end around f.reason pin the whole reason, not just a part of
        // it.
        EXPECT_NE(outcome.output.find(": 读取JSON失败(" + f.reason + ")\n"), std::string::npos)
            << f.path << ": " << outcome.output;
    }

    const auto longest = home.path() / "longest.json";
    // The JSON around the name takes 51 bytes and the name is 100 short of the limit, so the file
    // ends 49 bytes below it.
    writeFile(longest, R"([{"name":")" + longName + R"(","hour":7,"minute":5,"triggered":false}])");
    const auto outcome = readInChild(longest, std::chrono::seconds(60));
    EXPECT_TRUE(outcome.finished) << "still reading the longest file at the deadline";
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_NE(outcome.output.find("读取JSON成功"), std::string::npos) << outcome.output;
}

// The time-zone variable is process-wide; restore it for the other tests.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        // The value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TZ")) saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            // A variable that was unset is removed again, as an empty TZ is not the same as none.
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> saved_;
};

TEST(AlarmLog, DatePrefixIsUtcWhateverTheLocalZone) {
    const std::map<std::int64_t, std::string> cases = {
        {0, "1970-01-01 00:00:00 +0000"},
        {1766124180, "2025-12-19 06:03:00 +0000"},
        {951868799, "2000-02-29 23:59:59 +0000"},
    };
    // POSIX zone strings count westward: CST-8 is eight hours ahead of UTC and EST5EDT five
    // behind, with summer time.
    for (const char* zone : {"UTC0", "CST-8", "EST5EDT"}) {
        ScopedTimeZone scoped(zone);
        for (const auto& [seconds, text] : cases) {
            // The extra 999 ms must be cut off, not rounded: 951868799.999 still reads 23:59:59 on
            // 29 February.
            const auto instant =
                std::chrono::system_clock::time_point(std::chrono::seconds(seconds)) +
                std::chrono::milliseconds(999);
            EXPECT_EQ(datePrefix(instant), text) << zone;
        }
    }
}

TEST(AlarmLog, SystemClockReadsTheLocalZone) {
    ScopedTimeZone scoped("CST-8");
    // 1766099100 is 23:05:00 UTC, so eight hours ahead it is 7:05 the next morning, plus two
    // seconds.
    const auto instant =
        std::chrono::system_clock::time_point(std::chrono::seconds(1766099100 + 2));
    const LocalTime local = SystemClock().localTime(instant);
    EXPECT_EQ(local.hour, 7);
    EXPECT_EQ(local.minute, 5);
    EXPECT_EQ(local.second, 2);
}

TEST(AlarmLog, LinesFromManyThreadsReachStandardOutputWhole) {
    TemporaryDirectory directory;
    const auto file = directory.path() / "stdout.txt";
    // Text already buffered must leave before the descriptor is redirected, or it would land in
    // the file and count as an unexpected line.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    ASSERT_NE(saved, -1);
    std::FILE* target = std::fopen(file.c_str(), "w");
    ASSERT_NE(target, nullptr);
    dup2(fileno(target), STDOUT_FILENO);

    constexpr int threads = 8;
    constexpr int perThread = 400;
    // Depends only on its arguments, so the expected lines can be rebuilt later: lineOf(3, 2) is
    // "3:2:" followed by 74 times 'd'.
    const auto lineOf = [](int thread, int index) {
        // Lengths from a few bytes to beyond a typical stdio buffer.
        return std::to_string(thread) + ":" + std::to_string(index) + ":" +
               std::string(static_cast<std::size_t>((index * 37) % 9000),
                           static_cast<char>('a' + thread));
    };
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t, &lineOf] {
            for (int i = 0; i < perThread; ++i) printLine(lineOf(t, i));
        });
    }
    // Joining and flushing come before the descriptor is restored; a line written later would miss
    // the file.
    for (auto& writer : writers) writer.join();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::fclose(target);

    // All 3200 lines differ by thread and index, so each is expected once. A torn or mixed line
    // shows up as an unknown key, a lost one as a missing key and a repeated one as a count of 2.
    std::map<std::string, int> expected;
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < perThread; ++i) ++expected[lineOf(t, i)];
    }
    std::map<std::string, int> seen;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) ++seen[line];
    EXPECT_EQ(seen.size(), expected.size());
    // Compared as a bool so that a failure does not print both maps with their long lines.
    EXPECT_TRUE(seen == expected);
}

}  // namespace
}  // namespace alarmapp
