#pragma once

#include <string>

#include "Types.h"

namespace vorlan {

// A double as the platform writes it: the shortest digits that read back as the same value;
// fixed notation with at least one fractional digit for 0 and magnitudes in [1e-4, 1e16),
// exponent notation (at least two exponent digits) otherwise: 1.0, 0.0001, 1e-05, 1e+16.
std::string doubleText(double value);

// "(row, column)": a square in the Monte Carlo line on the console, which writes it as the
// platform writes a pair of integers.
std::string consoleSquareText(Square s);

}  // namespace vorlan
