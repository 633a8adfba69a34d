#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace alarmapp {

// One alarm of the alarm file. Shared by the list, the clock check's snapshot, the delayed
// clearing step and the time-out task, so a change of `triggered` is seen through all of them.
// Only `triggered` changes, and only on the main thread; the time-out thread reads the
// constant fields.
struct Alarm {
    const std::string name;
    const std::int64_t hour;
    const std::int64_t minute;
    bool triggered;
};

using AlarmList = std::vector<std::shared_ptr<Alarm>>;

}  // namespace alarmapp
