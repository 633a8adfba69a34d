#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "EvaluationFactors.h"
#include "GameState.h"
#include "SideCodes.h"
#include "Types.h"

namespace vorlan {

// One of the game's named properties, read and written through its own getter and setter, so
// a write through it notifies exactly as the named setter does.
template <class T>
struct SideProperty {
    T (GameState::*get)() const;
    void (GameState::*set)(T);

    T operator()(const GameState& state) const { return (state.*get)(); }
    void write(GameState& state, T value) const { (state.*set)(std::move(value)); }
};

// Everything that differs between black and white: the plain codes, then the side's properties.
// Code that serves either side looks its side up here instead of choosing each property, code and
// text by hand.
struct Side : SideCodes {
    SideProperty<bool> autoOperate;
    SideProperty<std::string> strategy;
    std::array<SideProperty<double>, 4> factors;  // in kFactors order

    constexpr const SideProperty<double>& factor(Factor f) const {
        return factors[static_cast<std::size_t>(f)];
    }
    // "blackControlFactor": the property's name, which is also its key in a save file.
    std::string factorName(Factor f) const {
        return std::string(name) + std::string(kFactorNames[static_cast<std::size_t>(f)]) +
               "Factor";
    }
    // "blackStrategy", likewise.
    std::string strategyName() const { return std::string(name) + "Strategy"; }
};

// Each entry lists its codes, then autoOperate, strategy and the factors: an initializer cannot
// name a base class's members.
inline constexpr Side kBlackSide{
    kBlackCodes,
    {&GameState::blackAutoOperate, &GameState::setBlackAutoOperate},
    {&GameState::blackStrategy, &GameState::setBlackStrategy},
    {{{&GameState::blackControlFactor, &GameState::setBlackControlFactor},
      {&GameState::blackSafetyFactor, &GameState::setBlackSafetyFactor},
      {&GameState::blackSurroundFactor, &GameState::setBlackSurroundFactor},
      {&GameState::blackCenterFactor, &GameState::setBlackCenterFactor}}},
};

inline constexpr Side kWhiteSide{
    kWhiteCodes,
    {&GameState::whiteAutoOperate, &GameState::setWhiteAutoOperate},
    {&GameState::whiteStrategy, &GameState::setWhiteStrategy},
    {{{&GameState::whiteControlFactor, &GameState::setWhiteControlFactor},
      {&GameState::whiteSafetyFactor, &GameState::setWhiteSafetyFactor},
      {&GameState::whiteSurroundFactor, &GameState::setWhiteSurroundFactor},
      {&GameState::whiteCenterFactor, &GameState::setWhiteCenterFactor}}},
};

// In sideIndex order.
inline constexpr std::array<const Side*, 2> kSides{&kBlackSide, &kWhiteSide};
static_assert(kSides[sideIndex(true)]->black && !kSides[sideIndex(false)]->black);

inline constexpr const Side& sideOf(bool black) {
    return *kSides[sideIndex(black)];
}

}  // namespace vorlan
