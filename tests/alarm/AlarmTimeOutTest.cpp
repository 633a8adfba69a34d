// The time-out task on a real thread (DetachedThreadTasks): the alarm's one concurrent piece,
// so the ThreadSanitizer build runs these too. A gate lets each test choose when the task's
// body runs, instead of waiting out a delay.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "AlarmProgram.h"
#include "TestSupport.h"

namespace alarmapp {
namespace {

using namespace std::chrono_literals;
using testing::LineRecorder;
using testing::TemporaryDirectory;

constexpr auto generousLimit = 30s;

// A flag one thread sets and another waits for, with a deadline.
class Signal {
  public:
    void set() {
        std::lock_guard lock(mutex_);
        set_ = true;
        changed_.notify_all();
    }
    bool waitFor(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return set_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

// Time-out tasks on DetachedThreadTasks' threads, each of which waits for the gate before
// the task's body and reports when the body is done. Shared with the threads, which may
// outlive a failed test.
struct GatedTasks : BackgroundTasks {
    struct State {
        Signal gate;
        Signal done;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    void startAfter(std::chrono::nanoseconds, std::function<void()> body) override {
        DetachedThreadTasks().startAfter(1ms, [state = state, body = std::move(body)] {
            if (!state->gate.waitFor(generousLimit)) return;
            body();
            state->done.set();
        });
    }
};

// Play and stop requests with the thread that made each; safe from any thread, as the real
// sound is.
class ThreadRecordingSound : public Sound {
  public:
    void play() override { record("play"); }
    void stop() override { record("stop"); }

    std::vector<std::pair<std::string, std::thread::id>> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    void record(const char* what) {
        std::lock_guard lock(mutex_);
        requests_.emplace_back(what, std::this_thread::get_id());
    }
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::thread::id>> requests_;
};

// Local 07:00:00 throughout.
class SevenOClock : public Clock {
  public:
    std::chrono::system_clock::time_point now() const override {
        return std::chrono::sys_days(std::chrono::year(2025) / 12 / 19) + 7h;
    }
    LocalTime localTime(std::chrono::system_clock::time_point) const override { return {7, 0, 0}; }
};

// Runs the alert's side of the test while the alert is up.
class CallbackAlert : public Alert {
  public:
    std::function<void()> whileUp = [] {};
    void runModal(const AlertText&) override { whileUp(); }
};

// Keeps the delayed steps; these tests do not need them run.
class IdleQueue : public MainQueue {
  public:
    void asyncAfter(std::chrono::milliseconds, std::function<void()>) override {}
};

std::vector<std::string> messages(const std::vector<std::string>& lines) {
    std::vector<std::string> result;
    for (const auto& line : lines) {
        if (line.find("关闭") != std::string::npos || line.find("触发") != std::string::npos)
            result.push_back(line.substr(testing::datePrefixLength));
    }
    return result;
}

class AlarmTimeOut : public ::testing::Test {
  protected:
    // Starts the program on a file with one alarm at 07:00 and runs one tick, which fires it.
    void fire(std::function<void()> whileAlertUp) {
        testing::writeFile(home.path() / "alarms.json",
                           R"([{"name":"a","hour":7,"minute":0,"triggered":false}])");
        alert.whileUp = std::move(whileAlertUp);
        program =
            std::make_unique<AlarmProgram>(AlarmProgram::Platform{clock, alert, queue, tasks});
        program->startUp(sound, home.path() / "alarms.json");
        program->timerFired();
    }

    TemporaryDirectory home;
    LineRecorder output;
    SevenOClock clock;
    CallbackAlert alert;
    IdleQueue queue;
    GatedTasks tasks;
    std::shared_ptr<ThreadRecordingSound> sound = std::make_shared<ThreadRecordingSound>();
    std::unique_ptr<AlarmProgram> program;
};

TEST_F(AlarmTimeOut, StopsTheSoundOnItsOwnThreadWhileTheAlertIsUp) {
    bool timedOut = false;
    fire([&] {
        tasks.state->gate.set();
        timedOut = tasks.state->done.waitFor(generousLimit);
    });
    ASSERT_TRUE(timedOut) << "the time-out task never ran";
    const std::vector<std::string> expected = {": 触发a - 7:0", ": 超时自动关闭a - 7:0",
                                               ": 手动关闭a - 7:0"};
    EXPECT_EQ(messages(output.lines), expected);
    const auto requests = sound->requests();
    const auto main = std::this_thread::get_id();
    ASSERT_EQ(requests.size(), 4u);  // the test play, the firing, the time-out, the close
    EXPECT_EQ(requests[0], std::pair(std::string("play"), main));
    EXPECT_EQ(requests[1], std::pair(std::string("play"), main));
    EXPECT_EQ(requests[2].first, "stop");
    EXPECT_NE(requests[2].second, main);
    EXPECT_EQ(requests[3], std::pair(std::string("stop"), main));
}

TEST_F(AlarmTimeOut, RunsOnAfterTheProgramAndItsAlarmsAreGone) {
    fire([] {});
    program.reset();
    const std::weak_ptr<ThreadRecordingSound> watched = sound;
    sound.reset();
    // The task holds the last references to the sound and the alarm.
    EXPECT_FALSE(watched.expired());
    tasks.state->gate.set();
    ASSERT_TRUE(tasks.state->done.waitFor(generousLimit)) << "the time-out task never ran";
    const std::vector<std::string> expected = {": 触发a - 7:0", ": 手动关闭a - 7:0",
                                               ": 超时自动关闭a - 7:0"};
    EXPECT_EQ(messages(output.lines), expected);
}

}  // namespace
}  // namespace alarmapp
