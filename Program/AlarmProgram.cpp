/*
 * Turns clock ticks into alarms: a tick compares local time with the loaded list, and a due alarm
 * rings, blocks in its modal alert and is then flagged until a delayed step clears it. Further
 * ticks and delayed steps can arrive while that alert is up, which timerFired and the copied list
 * allow for. startUp comes first, as it supplies the sound and the alarms; a null sound leaves
 * alarms silent but otherwise working.
 */
#include "AlarmProgram.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <thread>

#include "AlarmFile.h"
#include "Log.h"

namespace alarmapp {
namespace {

std::string alarmText(const Alarm& alarm) {
    return alarm.name + " - " + clockText(alarm);
}

}  // namespace

void AlarmProgram::printDated(const std::string& message) const {
    printLine(datePrefix(platform_.clock.now()) + message);
}

void AlarmProgram::startUp(std::shared_ptr<Sound> sound, const std::filesystem::path& alarmFile) {
    sound_ = std::move(sound);
    if (sound_) {
        printDated(": 读取声音文件成功");
        printLine("尝试播放：（2秒后停止）");
        sound_->play();
        platform_.mainQueue.asyncAfter(startupPlayTime, [this] { stopStartupSound(); });
    } else {
        printDated(": 读取声音文件失败");
    }
    // readJSON leaves the list alone on failure, so clearing it first makes a failed read end with
    // no alarms.
    alarms_.clear();
    readJSON(alarmFile, alarms_, platform_.clock);
}

void AlarmProgram::stopStartupSound() {
    if (sound_) sound_->stop();
}

void AlarmProgram::timerFired() {
    if (tickRunning_) {
        lateTickDue_ = true;
        return;
    }
    tickRunning_ = true;
    handleTimerTick();
    tickRunning_ = false;
    // However many ticks were held back, one follows: an alert open for 40 seconds leaves a single
    // late tick. Queueing it lets this call return instead of recursing.
    if (lateTickDue_) {
        lateTickDue_ = false;
        platform_.mainQueue.asyncAfter(std::chrono::milliseconds(0), [this] { timerFired(); });
    }
}

void AlarmProgram::handleTimerTick() {
    const auto instant = platform_.clock.now();
    const LocalTime local = platform_.clock.localTime(instant);
    // A tick delayed to 07:05:02 still fires the 7:05 alarm; from 07:05:03 on it does not.
    if (local.second >= 3) return;
    const std::int64_t hour = local.hour;
    const std::int64_t minute = local.minute;
    // Time and list are fixed before the first alert: of two alarms set for 7:05, the second still
    // fires if the first one's alert stays open until 7:20.
    const AlarmList snapshot = alarms_;
    for (const auto& alarm : snapshot) {
        if (alarm->hour != hour || alarm->minute != minute || alarm->triggered) continue;
        perform(alarm);
        // If the alert is closed at 07:05:01, the 07:05:02 tick skips this alarm, and the flag is
        // cleared at 07:05:06, past the three-second window.
        alarm->triggered = !alarm->triggered;
        platform_.mainQueue.asyncAfter(clearDelay, [this, alarm] { clearTriggeredFlag(alarm); });
    }
}

void AlarmProgram::clearTriggeredFlag(const std::shared_ptr<Alarm>& alarm) {
    alarm->triggered = !alarm->triggered;
    printDated(": 清除" + alarm->name + "的triggered标识");
}

void AlarmProgram::perform(const std::shared_ptr<Alarm>& alarm) {
    const AlertText text{"闹钟提醒", alarmText(*alarm), "关闭" + alarm->name};
    printDated(": 触发" + alarmText(*alarm));
    if (sound_) sound_->play();
    // The task keeps the sound and the alarm, never the program: it may outlive both.
    platform_.tasks.startAfter(timeoutDelay, [sound = sound_, alarm, &clock = platform_.clock] {
        if (sound) sound->stop();
        printLine(datePrefix(clock.now()) + ": 超时自动关闭" + alarmText(*alarm));
    });
    // Blocks until the user closes the alert, so the time-out has to be started before it.
    platform_.alert.runModal(text);
    if (sound_) sound_->stop();
    printDated(": 手动关闭" + alarmText(*alarm));
}

std::filesystem::path homeDirectory() {
    // A relative HOME is passed over like a missing one.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
    // Without HOME, the tilde stands for the account's home directory, as a shell expands it.
    if (const passwd* entry = getpwuid(getuid());
        entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir == '/') {
        return entry->pw_dir;
    }
    return {};
}

std::filesystem::path alarmFolderFile(const char* name) {
    const std::filesystem::path home = homeDirectory();
    // An empty path names no file; never fall back to the working directory.
    if (home.empty()) return {};
    return home / "Kettar-Alarm-Dec-2025" / name;
}

std::chrono::system_clock::time_point SystemClock::now() const {
    return std::chrono::system_clock::now();
}

LocalTime SystemClock::localTime(std::chrono::system_clock::time_point instant) const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

void DetachedThreadTasks::startAfter(std::chrono::nanoseconds delay, std::function<void()> body) {
    std::thread([delay, body = std::move(body)] {
        std::this_thread::sleep_for(delay);
        body();
    }).detach();
}

}  // namespace alarmapp
