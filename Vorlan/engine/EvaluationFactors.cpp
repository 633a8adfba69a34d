/*
 * Copies the eight weights from the game state into a plain value, one side and factor at a time.
 */
#include "EvaluationFactors.h"

#include "GameState.h"
#include "Side.h"

namespace vorlan {

EvaluationFactors EvaluationFactors::from(const GameState& state) {
    EvaluationFactors factors;
    for (const Side* side : kSides)
        for (const Factor f : kFactors) factors.of(side->black)[f] = side->factor(f)(state);
    return factors;
}

}  // namespace vorlan
