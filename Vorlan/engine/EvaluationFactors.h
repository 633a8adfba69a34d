#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "SideCodes.h"

namespace vorlan {

class GameState;

// A side's four evaluation factors, in the order the panel and the save file list them.
enum class Factor { control, safety, surround, center };
inline constexpr std::array<Factor, 4> kFactors{Factor::control, Factor::safety, Factor::surround,
                                                Factor::center};
// The middle of a factor's property name: "black" + "Control" + "Factor".
inline constexpr std::array<std::string_view, 4> kFactorNames{"Control", "Safety", "Surround",
                                                              "Center"};

// One side's four weights as a plain value.
struct SideFactors {
    double control = 0;
    double safety = 0;
    double surround = 0;
    double center = 0;

    double& operator[](Factor f) { return this->*member(f); }
    double operator[](Factor f) const { return this->*member(f); }
    friend bool operator==(const SideFactors&, const SideFactors&) = default;

  private:
    static double SideFactors::*member(Factor f) {
        switch (f) {
            case Factor::control:
                return &SideFactors::control;
            case Factor::safety:
                return &SideFactors::safety;
            case Factor::surround:
                return &SideFactors::surround;
            case Factor::center:
                break;
        }
        return &SideFactors::center;
    }
};

// The eight weights of the board evaluation as one plain value. A search reads them once on the
// calling thread and hands the copy to its playouts, so the worker threads never touch the
// observable state and the bitboard code needs none of it.
struct EvaluationFactors {
    std::array<SideFactors, 2> sides;  // by sideIndex

    SideFactors& of(bool black) { return sides[sideIndex(black)]; }
    const SideFactors& of(bool black) const { return sides[sideIndex(black)]; }
    friend bool operator==(const EvaluationFactors&, const EvaluationFactors&) = default;

    static EvaluationFactors from(const GameState& state);
};

}  // namespace vorlan
