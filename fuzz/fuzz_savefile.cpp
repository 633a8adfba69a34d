// Feeds arbitrary bytes to the save-file reader. It must never crash; whatever it accepts must
// be written again without failure and read back as the same record.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<vorlan::GameData> record;
    try {
        record.emplace(vorlan::GameData::decode(text));
    } catch (const vorlan::GameDataError&) {
        return 0;  // refused, as it may be
    }
    std::string written;
    try {
        written = record->encode();
    } catch (const vorlan::GameDataError&) {
        __builtin_trap();  // an accepted record must be writable
    }
    if (!(vorlan::GameData::decode(written) == *record)) __builtin_trap();
    return 0;
}
