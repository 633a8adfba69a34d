// Feeds arbitrary bytes to the alarm file's decoder: it must either return alarms or throw
// AlarmFileError, never crash, hang or throw anything else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "AlarmFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const alarmapp::AlarmList alarms = alarmapp::decodeAlarms(text);
        for (const auto& alarm : alarms) {
            if (!alarm || alarmapp::clockText(*alarm).empty()) __builtin_trap();
        }
    } catch (const alarmapp::AlarmFileError&) {
    }
    return 0;
}
