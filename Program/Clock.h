#pragma once

#include <chrono>

namespace alarmapp {

// Calendar fields of one instant in the user's local time zone.
struct LocalTime {
    int hour;
    int minute;
    int second;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
    virtual LocalTime localTime(std::chrono::system_clock::time_point instant) const = 0;
};

class SystemClock : public Clock {
  public:
    std::chrono::system_clock::time_point now() const override;
    LocalTime localTime(std::chrono::system_clock::time_point instant) const override;
};

}  // namespace alarmapp
