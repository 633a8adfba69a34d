#pragma once

#include <cstddef>
#include <optional>
#include <random>

namespace vorlan {

// The calling thread's own generator, seeded from std::random_device on first use.
std::mt19937_64& randomEngine();

// A uniformly random index below size, or none when size is 0.
inline std::optional<std::size_t> randomIndex(std::size_t size) {
    if (size == 0) return std::nullopt;
    return std::uniform_int_distribution<std::size_t>(0, size - 1)(randomEngine());
}

}  // namespace vorlan
