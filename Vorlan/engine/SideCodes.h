#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "Types.h"

namespace vorlan {

// Where a side's value stands in every per-side pair: black first, as black moves first.
inline constexpr std::size_t sideIndex(bool black) {
    return black ? 0 : 1;
}

// A side's plain codes: what the board, the history and the search need of a side, without the
// game state, so that the search's headers stay free of it. Side.h adds the side's properties.
struct SideCodes {
    bool black;
    std::string_view text;  // "黑方" / "白方", as history lines and the panels name the side
    std::string_view name;  // "black" / "white", the first word of its properties' names
    Int piece;
    Int obstacle;
    std::array<Square, 4> start;  // where its pieces stand when a game begins
    Int mcListFlag;               // the side's entry in an mcList

    constexpr std::size_t index() const { return sideIndex(black); }
};

inline constexpr SideCodes kBlackCodes{
    .black = true,
    .text = "黑方",
    .name = "black",
    .piece = cell::blackPiece,
    .obstacle = cell::blackObstacle,
    .start = {{{0, 2}, {0, 5}, {2, 0}, {2, 7}}},
    .mcListFlag = 1,
};

inline constexpr SideCodes kWhiteCodes{
    .black = false,
    .text = "白方",
    .name = "white",
    .piece = cell::whitePiece,
    .obstacle = cell::whiteObstacle,
    .start = {{{7, 2}, {7, 5}, {5, 0}, {5, 7}}},
    .mcListFlag = 0,
};

inline constexpr const SideCodes& sideCodes(bool black) {
    return black ? kBlackCodes : kWhiteCodes;
}

}  // namespace vorlan
