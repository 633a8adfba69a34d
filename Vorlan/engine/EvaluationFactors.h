#pragma once

namespace vorlan {

class GameState;

// The eight weights of the board evaluation as one plain value. A search reads them once on the
// calling thread and hands the copy to its playouts, so the worker threads never touch the
// observable state and the bitboard code needs none of it.
struct EvaluationFactors {
    struct Side {
        double control = 0;
        double safety = 0;
        double surround = 0;
        double center = 0;
    };
    Side black;
    Side white;

    static EvaluationFactors from(const GameState& state);
};

}  // namespace vorlan
