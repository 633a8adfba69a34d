#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Alarm.h"
#include "Clock.h"

namespace alarmapp {

// A read or decoding failure; what() is the description shown in the failure line.
class AlarmFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Strictly decodes the alarm file's text: a JSON array of objects, each with "name" (string),
// "hour" and "minute" (integers that fit in 64 signed bits) and "triggered" (true or false);
// other keys are ignored, as long as nothing nests deeper than four levels. Throws
// AlarmFileError on anything else.
AlarmList decodeAlarms(std::string_view text);

// Reads a whole file into memory; throws AlarmFileError with the system's reason.
std::string readWholeFile(const std::filesystem::path& path);

// "7:5": plain decimal, no leading zeros.
std::string clockText(const Alarm& alarm);

// Reads and decodes the alarm file at url into alarms (replaced only on success) and prints the
// success line with the listing, or the failure line, dated by clock.
bool readJSON(const std::filesystem::path& url, AlarmList& alarms, const Clock& clock);

}  // namespace alarmapp
