/*
 * Writes doubles and squares as text; std::to_chars keeps the number format independent of the
 * locale.
 */
#include "TextForm.h"

#include <array>
#include <charconv>
#include <cmath>

namespace vorlan {

std::string doubleText(double value) {
    std::array<char, 64> buffer{};
    const double magnitude = std::fabs(value);
    const bool fixed = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16);
    // NaN fails every comparison above, so it and the infinities are answered here.
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer.data(), result.ptr);
    // std::to_chars writes 1.0 as "1", which becomes "1.0"; exponent forms such as "1e+16" stay
    // unchanged.
    if (fixed && text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string consoleSquareText(Square s) {
    return "(" + std::to_string(s.row) + ", " + std::to_string(s.column) + ")";
}

}  // namespace vorlan
