#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "EvaluationFactors.h"
#include "GameState.h"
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

// Everything that differs between black and white. Code that serves either side looks its side
// up here instead of choosing each property, code and text by hand.
struct Side {
    bool black;
    std::string_view text;  // "黑方" / "白方", as history lines and the panels name the side
    std::string_view name;  // "black" / "white", the first word of its properties' names
    Int piece;
    Int obstacle;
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
};

inline constexpr Side kBlackSide{
    .black = true,
    .text = "黑方",
    .name = "black",
    .piece = cell::blackPiece,
    .obstacle = cell::blackObstacle,
    .autoOperate = {&GameState::blackAutoOperate, &GameState::setBlackAutoOperate},
    .strategy = {&GameState::blackStrategy, &GameState::setBlackStrategy},
    .factors = {{{&GameState::blackControlFactor, &GameState::setBlackControlFactor},
                 {&GameState::blackSafetyFactor, &GameState::setBlackSafetyFactor},
                 {&GameState::blackSurroundFactor, &GameState::setBlackSurroundFactor},
                 {&GameState::blackCenterFactor, &GameState::setBlackCenterFactor}}},
};

inline constexpr Side kWhiteSide{
    .black = false,
    .text = "白方",
    .name = "white",
    .piece = cell::whitePiece,
    .obstacle = cell::whiteObstacle,
    .autoOperate = {&GameState::whiteAutoOperate, &GameState::setWhiteAutoOperate},
    .strategy = {&GameState::whiteStrategy, &GameState::setWhiteStrategy},
    .factors = {{{&GameState::whiteControlFactor, &GameState::setWhiteControlFactor},
                 {&GameState::whiteSafetyFactor, &GameState::setWhiteSafetyFactor},
                 {&GameState::whiteSurroundFactor, &GameState::setWhiteSurroundFactor},
                 {&GameState::whiteCenterFactor, &GameState::setWhiteCenterFactor}}},
};

inline constexpr std::array<const Side*, 2> kSides{&kBlackSide, &kWhiteSide};

inline constexpr const Side& sideOf(bool black) {
    return black ? kBlackSide : kWhiteSide;
}

}  // namespace vorlan
