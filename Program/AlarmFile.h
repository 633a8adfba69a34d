#pragma once

#include <cstddef>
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
// other keys are ignored, as long as nothing nests deeper than four levels and the text holds no
// more than kMaxAlarmFileValues values. Throws
// AlarmFileError on anything else.
AlarmList decodeAlarms(std::string_view text);

// The largest alarm file that is read, far beyond any list of alarms a person keeps.
inline constexpr std::size_t kMaxAlarmFileBytes = 8 * 1024 * 1024;
// The most JSON values (scalars, arrays and objects) an alarm file may hold: five per alarm, so
// some 26,000 alarms; it keeps the parsed document within a few times the file's size.
inline constexpr std::size_t kMaxAlarmFileValues = 128 * 1024;

// The bytes of the regular file at path, at most maxBytes of them. Its twin is
// vorlan::readWholeFile in Vorlan/engine/FileAccess.cpp: the programs share no code, so the two
// are kept alike by hand, down to their messages. The file is opened without waiting, so a named
// pipe or a device is refused at once instead of blocking or never ending; anything that is not
// a regular file (checked on the opened file, not the path) is refused, and so is a file that
// has, or grows to, more than maxBytes. Throws AlarmFileError, whose what() names the step, the
// path and the system's reason: `cannot open "/home/a/alarms.json": No such file or directory`.
std::string readWholeFile(const std::filesystem::path& path,
                          std::size_t maxBytes = kMaxAlarmFileBytes);

// "7:5": plain decimal, no leading zeros.
std::string clockText(const Alarm& alarm);

// Reads and decodes the alarm file at url into alarms (replaced only on success) and prints the
// success line with the listing, or the failure line, dated by clock.
bool readJSON(const std::filesystem::path& url, AlarmList& alarms, const Clock& clock);

}  // namespace alarmapp
