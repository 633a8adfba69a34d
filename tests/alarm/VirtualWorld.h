#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AlarmProgram.h"

namespace alarmapp::testing {

using Millis = std::chrono::milliseconds;

// One virtual clock behind the program's clock, its delayed main-thread steps, its time-out
// tasks and its one-second timer. Nothing happens until the test advances the clock; then
// every due event runs in due order (equal times in scheduling order) and sees the clock at
// its own due time. advance may be called from inside an event (a user who keeps an alert up
// for a while), as the real modal loop keeps serving timers.
class VirtualWorld : public Clock, public MainQueue, public BackgroundTasks {
  public:
    // start: the first instant, in UTC; localOffset: the local zone's offset from UTC.
    VirtualWorld(std::chrono::system_clock::time_point start, std::chrono::minutes localOffset)
        : start_(start), offset_(localOffset) {}

    std::chrono::system_clock::time_point now() const override { return start_ + elapsed_; }

    LocalTime localTime(std::chrono::system_clock::time_point instant) const override {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(instant + offset_);
        std::tm fields{};
        gmtime_r(&seconds, &fields);
        return {fields.tm_hour, fields.tm_min, fields.tm_sec};
    }

    void asyncAfter(Millis delay, std::function<void()> step) override {
        schedule(delay, std::move(step));
    }

    void startAfter(std::chrono::nanoseconds delay, std::function<void()> body) override {
        ++tasksStarted_;
        schedule(std::chrono::duration_cast<Millis>(delay), std::move(body));
    }

    // A repeating 1 s timer like QTimer's: each tick is due one interval after the previous
    // one was due, and it fires also while an earlier tick is still running.
    void startTimer(AlarmProgram& program) {
        schedule(Millis(1000), [this, &program] { tick(program, elapsed_); });
    }

    void advance(Millis span) {
        const Millis end = elapsed_ + span;
        while (!events_.empty() && events_.begin()->first.first <= end) {
            auto node = events_.extract(events_.begin());
            elapsed_ = node.key().first;
            node.mapped()();
        }
        if (elapsed_ < end) elapsed_ = end;
    }

    Millis elapsed() const { return elapsed_; }
    int tasksStarted() const { return tasksStarted_; }

  private:
    void schedule(Millis delay, std::function<void()> event) {
        events_.emplace(std::pair(elapsed_ + delay, sequence_++), std::move(event));
    }

    void tick(AlarmProgram& program, Millis due) {
        schedule(due + Millis(1000) - elapsed_,
                 [this, &program, due] { tick(program, due + Millis(1000)); });
        program.timerFired();
    }

    std::chrono::system_clock::time_point start_;
    std::chrono::minutes offset_;
    Millis elapsed_{0};
    std::uint64_t sequence_ = 0;
    int tasksStarted_ = 0;
    std::map<std::pair<Millis, std::uint64_t>, std::function<void()>> events_;
};

// Play and stop requests with the virtual time at which they came.
class RecordingSound : public Sound {
  public:
    explicit RecordingSound(const VirtualWorld& world) : world_(world) {}
    void play() override { requests.emplace_back(world_.elapsed(), "play"); }
    void stop() override { requests.emplace_back(world_.elapsed(), "stop"); }

    std::vector<std::pair<Millis, std::string>> requests;

  private:
    const VirtualWorld& world_;
};

// Every alert shown, with the time it came up; the user keeps each one open for the next
// duration of keepOpen (the last one repeats), letting the world run meanwhile.
class ScriptedAlert : public Alert {
  public:
    explicit ScriptedAlert(VirtualWorld& world) : world_(world) {}

    void runModal(const AlertText& text) override {
        shown.push_back({world_.elapsed(), text});
        const std::size_t index = std::min(shown.size() - 1, keepOpen.size() - 1);
        world_.advance(keepOpen[index]);
    }

    struct Shown {
        Millis at;
        AlertText text;
    };
    std::vector<Millis> keepOpen{Millis(1000)};
    std::vector<Shown> shown;

  private:
    VirtualWorld& world_;
};

}  // namespace alarmapp::testing
