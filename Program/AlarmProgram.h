#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Alarm.h"
#include "Clock.h"

namespace alarmapp {

// The program's one sound player. play and stop may be called from any thread; the player
// serves the requests one at a time, in the order they reach it.
class Sound {
  public:
    virtual ~Sound() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
};

struct AlertText {
    std::string message;
    std::string informative;
    std::string button;
};

// Shows one alarm's modal alert and returns once the user has closed it.
class Alert {
  public:
    virtual ~Alert() = default;
    virtual void runModal(const AlertText& text) = 0;
};

// Delayed steps on the main thread; they also run while an alert is up.
class MainQueue {
  public:
    virtual ~MainQueue() = default;
    virtual void asyncAfter(std::chrono::milliseconds delay, std::function<void()> step) = 0;
};

// Runs body on a thread of its own once delay has passed; nothing waits for it or cancels it.
class BackgroundTasks {
  public:
    virtual ~BackgroundTasks() = default;
    virtual void startAfter(std::chrono::nanoseconds delay, std::function<void()> body) = 0;
};

// The alarm utility's whole behaviour after the sound has been loaded: the start-up report and
// test play, the alarm file, the once-a-second clock check and the firing of due alarms.
// Everything but the time-out tasks runs on the main thread.
class AlarmProgram {
  public:
    struct Platform {
        const Clock& clock;
        Alert& alert;
        MainQueue& mainQueue;
        BackgroundTasks& tasks;
    };

    static constexpr auto startupPlayTime = std::chrono::milliseconds(2000);
    static constexpr auto clearDelay = std::chrono::milliseconds(5000);
    static constexpr auto timeoutDelay = std::chrono::nanoseconds(60'000'000'000);

    explicit AlarmProgram(Platform platform) : platform_(platform) {}

    // Reports the sound (null when it could not be loaded), test-plays it, and reads the alarm
    // file. The caller starts the one-second timer afterwards.
    void startUp(std::shared_ptr<Sound> sound, const std::filesystem::path& alarmFile);

    // The timer's entry. A tick that falls due while another is still running (an alert is up)
    // does not run inside it; it is given once, late, after that tick has finished. QTimer
    // already behaves so (it never re-enters its own running handler); the guard keeps the
    // rule for any timer that does.
    void timerFired();

    void handleTimerTick();
    void perform(const std::shared_ptr<Alarm>& alarm);

    const AlarmList& alarms() const { return alarms_; }

  private:
    void stopStartupSound();
    void clearTriggeredFlag(const std::shared_ptr<Alarm>& alarm);
    void printDated(const std::string& message) const;

    Platform platform_;
    std::shared_ptr<Sound> sound_;
    AlarmList alarms_;
    bool tickRunning_ = false;
    bool lateTickDue_ = false;
};

// The home directory of the running user (HOME), empty when there is none.
std::filesystem::path homeDirectory();
// "~/Kettar-Alarm-Dec-2025/<name>" with the tilde expanded; empty without a home directory.
std::filesystem::path alarmFolderFile(const char* name);

// The platform piece that needs no Qt.
class DetachedThreadTasks : public BackgroundTasks {
  public:
    void startAfter(std::chrono::nanoseconds delay, std::function<void()> body) override;
};

}  // namespace alarmapp
