/*
 * Seeds one generator per thread from four device values, so parallel playouts need no lock.
 */
#include "Random.h"

namespace vorlan {

std::mt19937_64& randomEngine() {
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seeds{device(), device(), device(), device()};
        return std::mt19937_64(seeds);
    }()};
    return engine;
}

}  // namespace vorlan
