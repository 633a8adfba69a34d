#pragma once

#include <array>
#include <cstdint>

#include "SideCodes.h"

namespace vorlan {

// Which call of each side's automatic chain is on the main queue. A side's slot holds the ticket
// of its one pending call; a call acts only if it still holds the slot when it comes due. So a
// side never runs two chains, and a new game, which empties both slots, ends every chain of the
// old one. Not a game property: nothing observes it and the save file does not hold it.
class AutomaticChains {
  public:
    using Ticket = std::uint64_t;

    bool isPending(bool player) const { return slot(player) != 0; }

    // Marks the side's next call as pending; the call presents the ticket when it comes due.
    Ticket enqueue(bool player) { return slot(player) = ++lastTicket_; }

    // True when the ticket still held the side's slot; either way the slot is not its any more.
    bool take(bool player, Ticket ticket) {
        if (slot(player) != ticket) return false;
        slot(player) = 0;
        return true;
    }

    // The side's pending call, if any, will do nothing when it comes due.
    void end(bool player) { slot(player) = 0; }
    void endAll() { slots_ = {}; }

  private:
    Ticket& slot(bool player) { return slots_[sideIndex(player)]; }
    Ticket slot(bool player) const { return slots_[sideIndex(player)]; }

    std::array<Ticket, 2> slots_{};  // by sideIndex
    Ticket lastTicket_ = 0;
};

}  // namespace vorlan
