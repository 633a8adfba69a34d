#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>

#include "GameState.h"
#include "Side.h"

namespace vorlan {
namespace {

// Every property of type T by its own name, read through its named getter.
template <class T>
std::map<std::string, T> propertiesOfType(const GameState& state) {
    std::map<std::string, T> out;
#define VORLAN_READ(Type, name, Name, initial) \
    if constexpr (std::is_same_v<Type, T>) out[#name] = state.name();
    VORLAN_GAME_STATE_PROPERTIES(VORLAN_READ)
#undef VORLAN_READ
    return out;
}

// A write through a side's description lands in the property of that side and that name, and
// in no other: a table that bound black's safety to white's would show up here.
TEST(Side, EachEntryReadsAndWritesThePropertyOfItsName) {
    for (const Side* side : kSides) {
        GameState state;
        const std::string name(side->name);
        const std::map<std::string, double> factorsBefore = propertiesOfType<double>(state);
        const std::map<std::string, bool> flagsBefore = propertiesOfType<bool>(state);
        const std::map<std::string, std::string> textsBefore = propertiesOfType<std::string>(state);

        double value = 2.25;
        std::map<std::string, double> written;
        for (const Factor f : kFactors) {
            side->factor(f).write(state, value);
            EXPECT_EQ(side->factor(f)(state), value);
            written[side->factorName(f)] = value;
            value += 1.0;
        }
        side->autoOperate.write(state, true);
        side->strategy.write(state, kMonteCarloStrategy);

        std::map<std::string, double> factorsAfter = factorsBefore;
        for (const auto& [key, v] : written) {
            ASSERT_TRUE(factorsAfter.count(key)) << "no property named " << key;
            factorsAfter[key] = v;
        }
        EXPECT_EQ(propertiesOfType<double>(state), factorsAfter);

        std::map<std::string, bool> flagsAfter = flagsBefore;
        flagsAfter.at(name + "AutoOperate") = true;
        EXPECT_EQ(propertiesOfType<bool>(state), flagsAfter);
        EXPECT_TRUE(side->autoOperate(state));

        std::map<std::string, std::string> textsAfter = textsBefore;
        textsAfter.at(name + "Strategy") = kMonteCarloStrategy;
        EXPECT_EQ(propertiesOfType<std::string>(state), textsAfter);
        EXPECT_EQ(side->strategy(state), kMonteCarloStrategy);
    }
}

TEST(Side, WritesThroughTheDescriptionNotifyOnceEach) {
    GameState state;
    int notifications = 0;
    const GameState::Subscription subscription = state.subscribe([&] { ++notifications; });
    const Side& side = sideOf(false);
    side.factor(Factor::center).write(state, 1.0);  // the same value still notifies
    side.autoOperate.write(state, true);
    side.strategy.write(state, kRandomStrategy);
    EXPECT_EQ(notifications, 3);
}

}  // namespace
}  // namespace vorlan
