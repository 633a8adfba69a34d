#pragma once

#include <algorithm>
#include <array>

#include "Bitboard.h"
#include "EvaluationFactors.h"

// The board evaluation on the word representation. Each sum is built in the same order as the
// rules state it (pieces row by row), so the results equal those of a plain walk over a board
// to the last bit.
namespace vorlan::bits {

// 10 minus the distance of each square to the board's centre (3.5, 3.5).
const std::array<double, 64>& nearnessTable();

inline int edgeDistance(Index i) {
    const int r = i / 8;
    const int c = i % 8;
    return std::min({r, 7 - r, c, 7 - c});
}

inline double controlTerm(Bits pieces, Bits occupied, double factor) {
    double sum = 0.0;
    for (const Index i : squaresOf(pieces))
        sum += factor * static_cast<double>(count(reach(i, occupied)));
    return sum;
}

inline double safetyTerm(Bits pieces, Bits occupied, double factor, double factorSurround) {
    double sum = 0.0;
    for (const Index i : squaresOf(pieces)) {
        const int n = count(reach(i, occupied));
        if (n == 0)
            sum -= factorSurround;
        else
            sum += factor * static_cast<double>(n);
        sum += factor * static_cast<double>(edgeDistance(i));
    }
    return sum;
}

inline constexpr std::array<Index, 4> kCenterSquares{indexOf(3, 3), indexOf(3, 4), indexOf(4, 3),
                                                     indexOf(4, 4)};

inline double centerTerm(Bits pieces, double factor) {
    double sum = 0.0;
    for (const Index c : kCenterSquares)
        if (pieces & bitOf(c)) sum += factor * 5.0;
    const std::array<double, 64>& nearness = nearnessTable();
    for (const Index i : squaresOf(pieces)) sum += factor * nearness[i];
    return sum;
}

// (control + safety) + centre for one side; one line walk per piece serves both of the first two.
inline double sideTotal(Bits pieces, Bits occupied, const SideFactors& f) {
    double control = 0.0;
    double safety = 0.0;
    for (const Index i : squaresOf(pieces)) {
        const int n = count(reach(i, occupied));
        control += f.control * static_cast<double>(n);
        if (n == 0)
            safety -= f.surround;
        else
            safety += f.safety * static_cast<double>(n);
        safety += f.safety * static_cast<double>(edgeDistance(i));
    }
    return (control + safety) + centerTerm(pieces, f.center);
}

// tanh of the weighted difference over 100, seen from the side originalIsBlack names.
double evaluate(const Position& p, bool originalIsBlack, const EvaluationFactors& f);

}  // namespace vorlan::bits
