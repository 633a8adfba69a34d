#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <map>

#include "MainQueue.h"

namespace vorlan::ui {

// The game's main queue on the Qt event loop of the GUI thread. One precise single-shot timer
// waits for the earliest step; steps run one per timer event, so the window repaints between
// them, in due-time order and first come first served among equal due times.
class QtMainQueue : public QObject, public MainQueue {
  public:
    using Clock = std::chrono::steady_clock;

    explicit QtMainQueue(QObject* parent = nullptr);

    void asyncAfter(Duration delay, Step step) override;

  private:
    struct Key {
        Clock::time_point due;
        std::uint64_t sequence;
        friend bool operator<(const Key& a, const Key& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        }
    };

    void runDueStep();
    void arm();

    std::map<Key, Step> steps_;
    std::uint64_t nextSequence_ = 0;
    QTimer timer_;
};

}  // namespace vorlan::ui
