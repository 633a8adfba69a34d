/*
 * Numbers the three phases of a turn and converts both ways; a raw value outside 0 to 2 gives
 * nullopt.
 */
#pragma once

#include <optional>

#include "Types.h"

namespace vorlan {

enum class GamePhase : Int { selectPiece = 0, movePiece = 1, placeArrow = 2 };

inline constexpr Int rawValue(GamePhase phase) {
    return static_cast<Int>(phase);
}

inline constexpr std::optional<GamePhase> gamePhaseFromRaw(Int raw) {
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<GamePhase>(raw);
}

}  // namespace vorlan
