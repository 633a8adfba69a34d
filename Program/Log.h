#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace alarmapp {

// Every line the program prints goes through printLine, so a line from the time-out thread is
// never interleaved with one from the main thread.
void printLine(std::string_view text);

// Routes printed lines to sink instead of standard output (tests); an empty sink restores it.
// The sink is called under the same lock, one call per printLine.
void setLineSink(std::function<void(std::string_view)> sink);

// "2025-12-19 06:03:00 +0000": the instant in UTC, whatever the local time zone.
std::string datePrefix(std::chrono::system_clock::time_point instant);

}  // namespace alarmapp
