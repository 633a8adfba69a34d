#include "EvaluationFactors.h"

#include "GameState.h"
#include "Side.h"

namespace vorlan {

namespace {
EvaluationFactors::Side factorsOf(const GameState& state, const vorlan::Side& side) {
    return {.control = side.factor(Factor::control)(state),
            .safety = side.factor(Factor::safety)(state),
            .surround = side.factor(Factor::surround)(state),
            .center = side.factor(Factor::center)(state)};
}
}  // namespace

EvaluationFactors EvaluationFactors::from(const GameState& state) {
    return {.black = factorsOf(state, kBlackSide), .white = factorsOf(state, kWhiteSide)};
}

}  // namespace vorlan
