#include "EvaluationFactors.h"

#include "GameState.h"

namespace vorlan {

EvaluationFactors EvaluationFactors::from(const GameState& state) {
    return {
        .black = {.control = state.blackControlFactor(),
                  .safety = state.blackSafetyFactor(),
                  .surround = state.blackSurroundFactor(),
                  .center = state.blackCenterFactor()},
        .white = {.control = state.whiteControlFactor(),
                  .safety = state.whiteSafetyFactor(),
                  .surround = state.whiteSurroundFactor(),
                  .center = state.whiteCenterFactor()},
    };
}

}  // namespace vorlan
