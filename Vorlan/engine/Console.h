#pragma once

#include <string_view>

namespace vorlan {

// Writes one whole line to standard output and flushes it; safe from any thread.
void printLine(std::string_view line);

}  // namespace vorlan
