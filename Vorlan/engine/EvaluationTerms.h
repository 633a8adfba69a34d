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

// The control and safety terms, each a sum of one part per piece, added in the order of the
// pieces; mobility is the number of empty squares the piece reaches. A term reads its weights
// from the side's factors where it uses them: copied in, they cost the playout instructions.
struct ControlTerm {
    const SideFactors& factors;
    double sum = 0.0;

    void add(Index, int mobility) { sum += factors.control * static_cast<double>(mobility); }
};

struct SafetyTerm {
    const SideFactors& factors;
    double sum = 0.0;

    void add(Index square, int mobility) {
        if (mobility == 0)
            sum -= factors.surround;
        else
            sum += factors.safety * static_cast<double>(mobility);
        sum += factors.safety * static_cast<double>(edgeDistance(square));
    }
};

// Walks the pieces row by row, one line walk each, and adds each piece's part to every term.
template <class... Terms>
inline void addPieces(Bits pieces, Bits occupied, Terms&... terms) {
    for (const Index i : squaresOf(pieces)) {
        const int mobility = count(reach(i, occupied));
        (terms.add(i, mobility), ...);
    }
}

inline double controlTerm(Bits pieces, Bits occupied, double factor) {
    const SideFactors factors{.control = factor};
    ControlTerm control{factors};
    addPieces(pieces, occupied, control);
    return control.sum;
}

inline double safetyTerm(Bits pieces, Bits occupied, double factor, double factorSurround) {
    const SideFactors factors{.safety = factor, .surround = factorSurround};
    SafetyTerm safety{factors};
    addPieces(pieces, occupied, safety);
    return safety.sum;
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

// (control + safety) + centre for one side; one walk over the pieces serves the first two.
inline double sideTotal(Bits pieces, Bits occupied, const SideFactors& f) {
    ControlTerm control{f};
    SafetyTerm safety{f};
    addPieces(pieces, occupied, control, safety);
    return (control.sum + safety.sum) + centerTerm(pieces, f.center);
}

// tanh of the weighted difference over 100, seen from the side originalIsBlack names.
double evaluate(const Position& p, bool originalIsBlack, const EvaluationFactors& f);

}  // namespace vorlan::bits
