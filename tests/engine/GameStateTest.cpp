/*
 * Checks GameState as an observable store, together with the small types GamePhase, HistoryEntry
 * and Uuid. A write notifies the subscribers once, before the new value is stored, and a
 * subscription lasts as long as its handle. Several tests provoke the cases where order matters:
 * observers that drop themselves, drop a later one, subscribe another or write while a
 * notification is running. The rest cover raw phase numbers, equality of history entries and the
 * text form of ids.
 */
#include <gtest/gtest.h>

#include <set>

#include "GameFixtures.h"
#include "GamePhase.h"
#include "GameState.h"
#include "HistoryEntry.h"

namespace vorlan {
namespace {

using testing::NotificationCounter;

TEST(GameState, StartsWithAnEmptyBoardBlackToMoveAndTheDefaultSettings) {
    GameState state;
    EXPECT_EQ(state.chessBoard(), Board{});
    EXPECT_EQ(state.availableMoves(), Board{});
    EXPECT_TRUE(state.blackRound());
    EXPECT_EQ(state.gamePhase(), GamePhase::selectPiece);
    EXPECT_FALSE(state.selectedPiece().has_value());
    EXPECT_TRUE(state.history().empty());
    EXPECT_EQ(state.roundNum(), 0);
    EXPECT_FALSE(state.blackAutoOperate());
    EXPECT_FALSE(state.whiteAutoOperate());
    EXPECT_FALSE(state.isGameOver());
    EXPECT_EQ(state.blackStrategy(), "纯随机下棋");
    EXPECT_EQ(state.whiteStrategy(), "纯随机下棋");
    EXPECT_TRUE(state.mcList().empty());
    EXPECT_EQ(state.currentUrl(), "");
    EXPECT_TRUE(state.unsavable());
    EXPECT_FALSE(state.withFile());
    EXPECT_FALSE(state.isPlaying());
    const double black[] = {state.blackControlFactor(), state.blackSafetyFactor(),
                            state.blackSurroundFactor(), state.blackCenterFactor()};
    const double white[] = {state.whiteControlFactor(), state.whiteSafetyFactor(),
                            state.whiteSurroundFactor(), state.whiteCenterFactor()};
    // Control, safety, surround and center, in the order of the two arrays above; only surround
    // starts at 10. These values are exact in binary, so plain equality is enough.
    const double expected[] = {1.0, 1.0, 10.0, 1.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(black[i], expected[i]) << i;
        EXPECT_EQ(white[i], expected[i]) << i;
    }
}

TEST(GameState, EveryWriteNotifiesOnceEvenWithoutChange) {
    GameState state;
    NotificationCounter counter(state);
    // The first two store what a new state already holds and must notify all the same, so a setter
    // may not skip equal values. The writes run later, one after the other on the same state, so
    // their changes add up.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"unchanged bool", [&] { state.setIsGameOver(false); }},
        {"unchanged string", [&] { state.setBlackStrategy("纯随机下棋"); }},
        {"one board cell",
         [&] {
             state.setChessBoardCell({3, 4}, 1);
         }},
        {"one mark cell",
         [&] {
             state.setAvailableMovesCell({3, 4}, 2);
         }},
        {"history insertion", [&] { state.insertHistoryAtFront(HistoryEntry("x")); }},
        {"toggle", [&] { state.toggleBlackRound(); }},
        {"plus one", [&] { state.incrementRoundNum(); }},
        {"append", [&] { state.appendMcList(7); }},
        {"whole board", [&] { state.setChessBoard(Board{}); }},
        {"factor", [&] { state.setWhiteCenterFactor(3.5); }},
    };
    for (const auto& [name, write] : writes) {
        // The counter serves all writes, so it starts from zero for each; otherwise the second one
        // would read 2.
        counter.reset();
        write();
        EXPECT_EQ(counter.count(), 1) << name;
    }
}

TEST(GameState, NotifiesBeforeTheValueIsStored) {
    GameState state;
    std::vector<Int> seen;
    // Read inside the observer, roundNum() still gives the old value: 0 while 5 is being set, 5
    // while the increment to 6 is under way. An observer that needs the new value must read it
    // after the write has returned.
    auto subscription = state.subscribe([&] { seen.push_back(state.roundNum()); });
    state.setRoundNum(5);
    state.incrementRoundNum();
    EXPECT_EQ(seen, (std::vector<Int>{0, 5}));
    EXPECT_EQ(state.roundNum(), 6);
}

TEST(GameState, ReadsAreCopies) {
    GameState state;
    Board before = state.chessBoard();
    state.setChessBoardCell({0, 0}, 4);
    EXPECT_EQ(before[0][0], 0);
    // The other direction: a change to the caller's board must not reach the state either.
    before[1][1] = 3;
    EXPECT_EQ(state.chessBoardCell({1, 1}), 0);
}

TEST(GameState, DroppingTheHandleUnsubscribes) {
    GameState state;
    int calls = 0;
    {
        // The handle lives only in this block and its destructor ends the subscription, so the
        // write after the block finds no observer. A caller that ignores the returned handle is
        // unsubscribed at once.
        auto subscription = state.subscribe([&] { ++calls; });
        state.setWithFile(true);
    }
    state.setWithFile(false);
    EXPECT_EQ(calls, 1);

    // A handle that outlives its state is harmless.
    auto orphan = std::make_unique<GameState>();
    auto late = orphan->subscribe([] {});
    // late is destroyed after this, at the end of the test, so its unsubscribing must cope with a
    // state that is already gone.
    orphan.reset();
}

TEST(GameState, ObserverMayUnsubscribeItselfWhileNotified) {
    GameState state;
    int calls = 0;
    // Declared apart from the subscribe call, because the observer refers to this variable and
    // assigns to it.
    GameState::Subscription subscription;
    subscription = state.subscribe([&] {
        ++calls;
        // Drops the subscription of the observer that is running, so the state loses an entry
        // while it is still notifying.
        subscription = GameState::Subscription();
    });
    state.setIsPlaying(true);
    state.setIsPlaying(true);
    EXPECT_EQ(calls, 1);
}

TEST(GameState, ObserverDroppedByAnEarlierOneIsNotCalledInThatRound) {
    GameState state;
    std::vector<std::string> calls;
    // Held by pointer so that the first observer can destroy the handle itself. It is empty until
    // the assignment below, which comes after first has subscribed and so gives later the second
    // place.
    auto later = std::make_unique<GameState::Subscription>();
    auto first = state.subscribe([&] {
        calls.push_back("first");
        later.reset();  // as a view destroyed by an earlier observer
    });
    *later = state.subscribe([&] { calls.push_back("later"); });
    state.setIsPlaying(true);
    state.setIsPlaying(true);
    // later is missing even from the first write, although it was still subscribed when that
    // notification began.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST(GameState, ObserverSubscribedDuringANotificationWaitsForTheNextWrite) {
    GameState state;
    int lateCalls = 0;
    bool subscribed = false;
    GameState::Subscription late;
    auto first = state.subscribe([&] {
        // Without this flag the second write would replace late with a new subscription, which
        // again has to wait, and lateCalls would stay 0.
        if (subscribed) return;
        subscribed = true;
        late = state.subscribe([&] { ++lateCalls; });
    });
    state.setWithFile(true);
    EXPECT_EQ(lateCalls, 0);
    state.setWithFile(true);
    EXPECT_EQ(lateCalls, 1);
}

#ifndef NDEBUG
// EXPECT_DEATH runs the write in a child process, so the abort does not end the test program, and
// looks for the text in what the child prints to stderr. gtest runs suites whose names end in
// DeathTest before the others.
TEST(GameStateDeathTest, WriteFromInsideANotificationAbortsInDebugBuilds) {
    GameState state;
    auto subscription = state.subscribe([&] { state.setRoundNum(9); });
    EXPECT_DEATH(state.setIsPlaying(true), "written from inside one of its notifications");
}
#endif

TEST(GamePhase, RawValuesRoundTripAndOthersGiveNothing) {
    // 3 and -1 lie just outside the range. INT64_MIN has 32 zero bits at its low end, so a
    // conversion that first cut it to 32 bits would take it for 0, selectPiece.
    const std::pair<Int, std::optional<GamePhase>> cases[] = {
        {0, GamePhase::selectPiece}, {1, GamePhase::movePiece}, {2, GamePhase::placeArrow},
        {3, std::nullopt},           {-1, std::nullopt},        {INT64_MIN, std::nullopt}};
    for (const auto& [raw, phase] : cases) {
        EXPECT_EQ(gamePhaseFromRaw(raw), phase) << raw;
        if (phase) {
            EXPECT_EQ(rawValue(*phase), raw);
        }
    }
}

TEST(HistoryEntry, EqualityGoesByIdAndAction) {
    // a and b have the same action but ids of their own, so they differ, while a copy keeps the
    // id. The same id with another action differs too, so neither part decides alone.
    const HistoryEntry a("黑方 第1回合 获胜");
    const HistoryEntry b("黑方 第1回合 获胜");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, HistoryEntry(a));
    EXPECT_NE(a, HistoryEntry(a.id, "other"));
    EXPECT_EQ(a.description(), "黑方 第1回合 获胜");
}

TEST(Uuid, FreshIdsAreUpperCaseVersion4TextsThatParseBack) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string text = Uuid::random().text();
        ASSERT_EQ(text.size(), 36u);
        for (std::size_t k = 0; k < text.size(); ++k) {
            // The groups have 8, 4, 4, 4 and 12 digits, so the hyphens stand at 8, 8 + 1 + 4 = 13,
            // 18 and 23.
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                EXPECT_EQ(text[k], '-');
            } else {
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[k])) ||
                            (text[k] >= 'A' && text[k] <= 'F'))
                    << text;
            }
        }
        // The first digit of the third group holds the version.
        EXPECT_EQ(text[14], '4') << text;
        ASSERT_TRUE(Uuid::parse(text).has_value());
        EXPECT_EQ(Uuid::parse(text)->text(), text);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, ParseRejectsMalformedTexts) {
    EXPECT_EQ(Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->text(),
              "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // In order: empty, no hyphens, one digit short, one too many, a letter beyond F, a plus for a
    // hyphen, and a hyphen one place early while the length is still 36.
    for (const char* bad :
         {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
          "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
          "E621E1F8+C36C-495A-93FC-0C247A3E6E5F", "E621E1F-8C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_FALSE(Uuid::parse(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace vorlan
