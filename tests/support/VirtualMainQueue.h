#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "MainQueue.h"

namespace vorlan::testing {

// A main queue on a virtual clock: nothing runs until the test advances the clock, and then
// every due step runs in due-time order (steps due at the same time in the order they were
// scheduled), each seeing the clock at its own due time. Installs itself while it lives.
class VirtualMainQueue : public MainQueue {
  public:
    VirtualMainQueue() { installMainQueue(this); }
    ~VirtualMainQueue() override { installMainQueue(nullptr); }
    VirtualMainQueue(const VirtualMainQueue&) = delete;
    VirtualMainQueue& operator=(const VirtualMainQueue&) = delete;

    void asyncAfter(Duration delay, Step step) override {
        steps_.emplace(Key{now_ + delay, nextSequence_++}, std::move(step));
    }

    Duration now() const { return now_; }
    std::size_t pending() const { return steps_.size(); }
    // Due time of the earliest pending step; only valid while something is pending.
    Duration nextDueTime() const { return steps_.begin()->first.due; }

    // Runs every step due up to now + span, then leaves the clock at now + span.
    void advance(Duration span) {
        const Duration end = now_ + span;
        while (!steps_.empty() && steps_.begin()->first.due <= end) runNext();
        now_ = end;
    }

    // Runs steps until none is pending or the clock would pass limit; true when idle.
    bool runUntilIdle(Duration limit) {
        while (!steps_.empty() && steps_.begin()->first.due <= limit) runNext();
        return steps_.empty();
    }

  private:
    struct Key {
        Duration due;
        std::uint64_t sequence;
        friend bool operator<(const Key& a, const Key& b) {
            return std::pair(a.due, a.sequence) < std::pair(b.due, b.sequence);
        }
    };

    void runNext() {
        auto node = steps_.extract(steps_.begin());
        now_ = node.key().due;
        node.mapped()();
    }

    Duration now_{0};
    std::uint64_t nextSequence_ = 0;
    std::map<Key, Step> steps_;
};

}  // namespace vorlan::testing
