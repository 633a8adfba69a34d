/*
 * Checks the alarm program in virtual time: which tick fires an alarm, what is printed, when the
 * sound is requested and what still runs while an alert is up. A test calls start(), which writes
 * the alarms to a JSON file, starts the program on a VirtualWorld and sets its timer going;
 * advance() then lets virtual time pass. Lines, alerts and sound requests are recorded with their
 * virtual time and compared with exact lists. A test that needs several runs calls TearDown()
 * itself before each start().
 */
#include <gtest/gtest.h>

#include <optional>

#include "AlarmProgram.h"
#include "Log.h"
#include "TestSupport.h"
#include "VirtualWorld.h"

namespace alarmapp {
namespace {

using namespace std::chrono_literals;
using testing::datePrefixLength;
using testing::LineRecorder;
using testing::Millis;
using testing::RecordingSound;
using testing::ScriptedAlert;
using testing::TemporaryDirectory;
using testing::VirtualWorld;

// Local time is UTC+8 throughout, so a local hour never equals the UTC hour of the log lines.
constexpr std::chrono::minutes localOffset = 8h;

// A local time of day at which a test's virtual clock begins; the milliseconds set the phase of
// the ticks, the first of which comes one second after the start.
struct Local {
    int hour;
    int minute;
    int second;
    int millisecond = 0;
};

// The name goes in unescaped, so it must not contain a quote or a backslash. The arguments "a", 7,
// 5 give {"name":"a","hour":7,"minute":5,"triggered":false}.
std::string alarmJson(const std::string& name, int hour, int minute, bool triggered = false) {
    return R"({"name":")" + name + R"(","hour":)" + std::to_string(hour) + R"(,"minute":)" +
           std::to_string(minute) + R"(,"triggered":)" + (triggered ? "true" : "false") + "}";
}

// Runs the program on a virtual clock that starts at a local time of 2025-12-19, with a
// scripted user and a recording sound, and keeps every printed line with its virtual time.
class AlarmClock : public ::testing::Test {
  protected:
    // The order matters: the alert and the sound are built on the world, and the recorder must be
    // in place before startUp() prints its first lines. The timer starts last, after the alarms
    // have been read.
    void start(Local at, const std::vector<std::string>& alarms, bool withSound = true) {
        using namespace std::chrono;
        // Local 07:00:00 on the 19th minus 8 h is 23:00:00 UTC on the 18th, the date seen in the
        // log lines.
        const auto startInstant = sys_days(year(2025) / 12 / 19) + hours(at.hour) +
                                  minutes(at.minute) + seconds(at.second) +
                                  milliseconds(at.millisecond) - localOffset;
        world.emplace(startInstant, localOffset);
        alert.emplace(*world);
        sound = withSound ? std::make_shared<RecordingSound>(*world) : nullptr;
        std::string file = "[";
        for (const auto& alarm : alarms) file += (file.size() > 1 ? "," : "") + alarm;
        testing::writeFile(home.path() / "alarms.json", file + "]");
        output.emplace([this] { return world->elapsed(); });
        program.emplace(AlarmProgram::Platform{*world, *alert, *world, *world});
        program->startUp(sound, home.path() / "alarms.json");
        world->startTimer(*program);
    }

    // Takes the program down before the recorder. Tests that loop call this ahead of their first
    // start() too, where resetting an empty optional does nothing.
    void TearDown() override {
        program.reset();
        output.reset();
    }

    // The printed lines without their date prefix, from the first line containing `from` on.
    std::vector<std::pair<Millis, std::string>> events(const std::string& from = "触发") const {
        std::vector<std::pair<Millis, std::string>> result;
        bool started = false;
        for (std::size_t i = 0; i < output->lines.size(); ++i) {
            const std::string& line = output->lines[i];
            started = started || line.find(from) != std::string::npos;
            if (!started) continue;
            // Cuts the date only where a colon follows it: "2025-12-18 23:00:00 +0000: 触发a - 7:0"
            // becomes ": 触发a - 7:0", while undated lines stay whole. The size test keeps the index
            // within the line.
            result.emplace_back(output->times[i],
                                line.size() > datePrefixLength && line[datePrefixLength] == ':'
                                    ? line.substr(datePrefixLength)
                                    : line);
        }
        return result;
    }

    // Gives the alerts the shape of Events, so a test can compare time and text in one step.
    std::vector<std::pair<Millis, std::string>> alertsShown() const {
        std::vector<std::pair<Millis, std::string>> result;
        for (const auto& shown : alert->shown)
            result.emplace_back(shown.at, shown.text.informative);
        return result;
    }

    TemporaryDirectory home;
    // Members are destroyed in reverse order, so the program goes before the world, the alert and
    // the recorder it was set up with.
    std::optional<VirtualWorld> world;
    std::optional<ScriptedAlert> alert;
    std::shared_ptr<RecordingSound> sound;
    std::optional<LineRecorder> output;
    std::optional<AlarmProgram> program;
};

using Events = std::vector<std::pair<Millis, std::string>>;

TEST_F(AlarmClock, StartUpReportsTestPlaysAndListsBeforeTheFirstTick) {
    start({7, 0, 0}, {alarmJson("a", 7, 5)});
    const std::string date = "2025-12-18 23:00:00 +0000";
    const std::vector<std::string> expected = {date + ": 读取声音文件成功",
                                               "尝试播放：（2秒后停止）",
                                               date + ": 读取JSON成功",
                                               "闹钟数据：",
                                               "\n名称：a",
                                               "时间：7:5"};
    EXPECT_EQ(output->lines, expected);
    world->advance(10s);
    const Events requests = {{0ms, "play"}, {2000ms, "stop"}};
    EXPECT_EQ(sound->requests, requests);
}

TEST_F(AlarmClock, WithoutSoundAnAlarmFiresSilentlyWithItsThreeLines) {
    start({6, 59, 59}, {alarmJson("a", 7, 0)}, false);
    EXPECT_EQ(output->lines.front(), "2025-12-18 22:59:59 +0000: 读取声音文件失败");
    alert->keepOpen = {3s};
    world->advance(70s);
    // Second 1 is local 07:00:00. The alert closes 3 s later, the flag is cleared 5 s after that,
    // and the time-out comes 60 s after the firing: 1 + 60 = 61 s.
    const Events expected = {{1000ms, ": 触发a - 7:0"},
                             {4000ms, ": 手动关闭a - 7:0"},
                             {9000ms, ": 清除a的triggered标识"},
                             {61000ms, ": 超时自动关闭a - 7:0"}};
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(alert->shown.size(), 1u);
}

struct SecondCase {
    const char* label;
    Local start;
    std::string alarm;
    std::optional<Millis> firesAt;  // virtual time of the one alert, if any
    // Lets GoogleTest name a failing case by its label instead of dumping the bytes of the struct.
    friend void PrintTo(const SecondCase& c, std::ostream* os) { *os << c.label; }
};

class AlarmClockSeconds : public AlarmClock, public ::testing::WithParamInterface<SecondCase> {};

TEST_P(AlarmClockSeconds, OnlyTicksInSecondsZeroToTwoFire) {
    const SecondCase& c = GetParam();
    start(c.start, {c.alarm});
    world->advance(130s);
    std::vector<std::pair<Millis, std::string>> expected;
    if (c.firesAt) expected.emplace_back(*c.firesAt, "a - 7:0");
    EXPECT_EQ(alertsShown(), expected);
}

// Ticks come at whole seconds after the start. From 07:00:01.999 the first falls at 07:00:02.999,
// still in second two, whereas from 07:00:02 it falls in second three and the minute is lost. From
// 06:59:50.500 the tenth falls at 07:00:00.500 and fires.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmClockSeconds,
    ::testing::Values(
        SecondCase{"FirstTickAtSecondZero", {6, 59, 59}, alarmJson("a", 7, 0), 1000ms},
        SecondCase{"StartedAtSecondOneFiresAtTwo", {7, 0, 1}, alarmJson("a", 7, 0), 1000ms},
        SecondCase{"LastMomentOfSecondTwo", {7, 0, 1, 999}, alarmJson("a", 7, 0), 1000ms},
        SecondCase{"StartedAtSecondTwoWaitsADay", {7, 0, 2}, alarmJson("a", 7, 0), std::nullopt},
        SecondCase{"HalfSecondPhase", {6, 59, 50, 500}, alarmJson("a", 7, 0), 10000ms},
        SecondCase{"UtcHourNeverMatches", {22, 59, 59}, alarmJson("a", 22, 59), std::nullopt},
        SecondCase{"StoredAsTriggered", {6, 59, 59}, alarmJson("a", 7, 0, true), std::nullopt}),
    [](const auto& test) { return std::string(test.param.label); });

TEST_F(AlarmClock, AlarmsOfOneMinuteFireInFileOrderWithinOneTick) {
    // The first alert stays up for three minutes; the second still comes, as hour and minute
    // were taken once when the tick began. X, due during the first alert, is missed.
    start({6, 59, 59}, {alarmJson("a", 7, 0), alarmJson("x", 7, 1), alarmJson("b", 7, 0)});
    alert->keepOpen = {180s, 1s};
    world->advance(400s);
    const Events shown = {{1000ms, "a - 7:0"}, {181000ms, "b - 7:0"}};
    EXPECT_EQ(alertsShown(), shown);
    // The first alert closes at 1 + 180 = 181 s and b fires in the same instant, closing 1 s
    // later. Each clearing follows its own close by 5 s and each time-out its own firing by 60 s,
    // so b's comes at 241 s.
    const Events expected = {{1000ms, ": 触发a - 7:0"},
                             {61000ms, ": 超时自动关闭a - 7:0"},
                             {181000ms, ": 手动关闭a - 7:0"},
                             {181000ms, ": 触发b - 7:0"},
                             {182000ms, ": 手动关闭b - 7:0"},
                             {186000ms, ": 清除a的triggered标识"},
                             {187000ms, ": 清除b的triggered标识"},
                             {241000ms, ": 超时自动关闭b - 7:0"}};
    EXPECT_EQ(events(), expected);
}

TEST_F(AlarmClock, FlagStaysSetForFiveSecondsAfterTheClose) {
    // The two short times close the alert while a tick in second two is still to come, where only
    // the set flag prevents another alert; 90 s outlasts the time-out.
    for (const Millis keepOpen : {200ms, 1500ms, 10000ms, 90000ms}) {
        SCOPED_TRACE(keepOpen.count());
        TearDown();
        start({6, 59, 59}, {alarmJson("a", 7, 0)});
        alert->keepOpen = {keepOpen};
        const Millis closed = 1000ms + keepOpen;
        // Looks at the flag itself 100 ms before and 100 ms after the expected clearing; the
        // printed line below gives the exact moment.
        world->advance(closed + 4900ms);
        EXPECT_TRUE(program->alarms()[0]->triggered);
        world->advance(200ms);
        EXPECT_FALSE(program->alarms()[0]->triggered);
        world->advance(200s);
        EXPECT_EQ(alert->shown.size(), 1u);
        const auto lines = events();
        const auto cleared = std::find_if(lines.begin(), lines.end(), [](const auto& line) {
            return line.second == ": 清除a的triggered标识";
        });
        ASSERT_NE(cleared, lines.end());
        EXPECT_EQ(cleared->first, closed + 5000ms);
    }
}

TEST_F(AlarmClock, TimeOutComesSixtySecondsAfterEveryFiring) {
    struct Case {
        Millis keepOpen;
        Events lines;
        Events sound;
    };
    const std::vector<Case> cases = {
        // Closed after 10 s: stopped then, and stopped again by the time-out 50 s later.
        {10s,
         {{10000ms, ": 触发a - 7:0"},
          {20000ms, ": 手动关闭a - 7:0"},
          {25000ms, ": 清除a的triggered标识"},
          {70000ms, ": 超时自动关闭a - 7:0"}},
         {{0ms, "play"},
          {2000ms, "stop"},
          {10000ms, "play"},
          {20000ms, "stop"},
          {70000ms, "stop"}}},
        // Left open for two minutes: the time-out stops the sound and the alert stays up.
        {120s,
         {{10000ms, ": 触发a - 7:0"},
          {70000ms, ": 超时自动关闭a - 7:0"},
          {130000ms, ": 手动关闭a - 7:0"},
          {135000ms, ": 清除a的triggered标识"}},
         {{0ms, "play"},
          {2000ms, "stop"},
          {10000ms, "play"},
          {70000ms, "stop"},
          {130000ms, "stop"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepOpen.count());
        TearDown();
        // Starting ten seconds early puts the start-up stop at 2 s, well before the firing at 10
        // s, so the later requests come from the alarm alone.
        start({6, 59, 50}, {alarmJson("a", 7, 0)});
        alert->keepOpen = {c.keepOpen};
        world->advance(300s);
        EXPECT_EQ(events(), c.lines);
        EXPECT_EQ(sound->requests, c.sound);
        // The world is new for each case, so this counts one run alone.
        EXPECT_EQ(world->tasksStarted(), 1);
    }
}

TEST_F(AlarmClock, DelayedStepsRunWhileAnAlertIsUp) {
    // A fires within 2 s of start-up: the start-up stop cuts its sound while its alert is up.
    // A's clearing step and its time-out run while B's alert is up, and A's time-out stops
    // B's sound.
    start({6, 59, 59}, {alarmJson("a", 7, 0), alarmJson("b", 7, 0)});
    alert->keepOpen = {1500ms, 120s};
    world->advance(300s);
    const Events expected = {
        {1000ms, ": 触发a - 7:0"},          {2500ms, ": 手动关闭a - 7:0"},
        {2500ms, ": 触发b - 7:0"},          {7500ms, ": 清除a的triggered标识"},
        {61000ms, ": 超时自动关闭a - 7:0"}, {62500ms, ": 超时自动关闭b - 7:0"},
        {122500ms, ": 手动关闭b - 7:0"},    {127500ms, ": 清除b的triggered标识"}};
    EXPECT_EQ(events(), expected);
    // The stops in turn: start-up at 2 s, a's close at 2.5 s, a's time-out at 61 s, b's time-out
    // at 62.5 s and b's close at 122.5 s.
    const Events requests = {{0ms, "play"},     {1000ms, "play"},  {2000ms, "stop"},
                             {2500ms, "stop"},  {2500ms, "play"},  {61000ms, "stop"},
                             {62500ms, "stop"}, {122500ms, "stop"}};
    EXPECT_EQ(sound->requests, requests);
}

TEST_F(AlarmClock, TickMissedDuringAnAlertComesOnceLate) {
    // A's alert closes at 07:01:02.8. The timer's next tick is due at 07:01:03.5, too late for
    // B; the tick that fell due while the alert was up runs at once and fires B.
    start({6, 59, 59, 500}, {alarmJson("b", 7, 1), alarmJson("a", 7, 0)});
    alert->keepOpen = {62300ms, 1s};
    world->advance(200s);
    // The second alert comes the moment a closes, at 1 + 62.3 = 63.3 s. In the file b stands
    // before a, so the tick that fired a had already passed it and only a later one could fire it.
    const Events shown = {{1000ms, "a - 7:0"}, {63300ms, "b - 7:1"}};
    EXPECT_EQ(alertsShown(), shown);
}

TEST_F(AlarmClock, AlertTextsAndFiringLines) {
    struct Case {
        std::string name;
        int hour;
        int minute;
        std::string informative;
        std::string button;
        std::string firingLine;
    };
    // The dates are UTC: local 00:00:01 is 16:00:01 on the day before, and 23:59:01 is 15:59:01 on
    // the same day. An empty name leaves the bare button word, and markup characters come through
    // unchanged.
    const std::vector<Case> cases = {
        {"起床", 7, 5, "起床 - 7:5", "关闭起床", "2025-12-18 23:05:01 +0000: 触发起床 - 7:5"},
        {"", 0, 0, " - 0:0", "关闭", "2025-12-18 16:00:01 +0000: 触发 - 0:0"},
        {"a&<b>", 23, 59, "a&<b> - 23:59", "关闭a&<b>",
         "2025-12-19 15:59:01 +0000: 触发a&<b> - 23:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        start({c.hour, c.minute, 0}, {alarmJson(c.name, c.hour, c.minute)});
        world->advance(1000ms);
        ASSERT_EQ(alert->shown.size(), 1u);
        EXPECT_EQ(alert->shown[0].text.message, "闹钟提醒");
        EXPECT_EQ(alert->shown[0].text.informative, c.informative);
        EXPECT_EQ(alert->shown[0].text.button, c.button);
        // Searches the raw lines, since events() would cut the date under test.
        EXPECT_NE(std::find(output->lines.begin(), output->lines.end(), c.firingLine),
                  output->lines.end())
            << "no line " << c.firingLine;
    }
}

}  // namespace
}  // namespace alarmapp
