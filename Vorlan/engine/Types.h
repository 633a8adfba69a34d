#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vorlan {

using Int = std::int64_t;

inline constexpr Int kBoardSize = 8;

struct Square {
    Int row = 0;
    Int column = 0;
    friend bool operator==(const Square&, const Square&) = default;
};

// Cell codes on the board; target marks use 0, 1 and 2 in a board of the same shape.
using Board = std::array<std::array<Int, kBoardSize>, kBoardSize>;

namespace cell {
inline constexpr Int empty = 0;
inline constexpr Int blackPiece = 1;
inline constexpr Int whitePiece = 2;
inline constexpr Int blackObstacle = 3;
inline constexpr Int whiteObstacle = 4;
}  // namespace cell

namespace mark {
inline constexpr Int none = 0;
inline constexpr Int reachable = 1;
inline constexpr Int blocked = 2;
}  // namespace mark

inline constexpr bool onBoard(Int row, Int column) {
    return row >= 0 && row < kBoardSize && column >= 0 && column < kBoardSize;
}

struct Direction {
    Int rowStep;
    Int columnStep;
};

// Every walk along the eight queen lines uses this order, nearest square first.
inline constexpr std::array<Direction, 8> kLineOrder{
    {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}};

// A whole turn: the piece that moves, where it goes, and where its obstacle lands.
struct CompleteMove {
    Square piece;
    Square target;
    Square arrow;
    friend bool operator==(const CompleteMove&, const CompleteMove&) = default;
};

// "(row,column)": a square as history lines write it; the save file's refusals name squares so.
inline std::string historySquareText(Square s) {
    return "(" + std::to_string(s.row) + "," + std::to_string(s.column) + ")";
}

}  // namespace vorlan
