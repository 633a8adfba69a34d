#pragma once

#include <chrono>
#include <functional>

namespace vorlan {

// The main thread's queue of delayed steps. Each step runs once, on the main thread, not before
// its delay has passed, in due-time order and one at a time with all other main-thread work.
// Nothing cancels a step.
class MainQueue {
  public:
    using Step = std::function<void()>;
    using Duration = std::chrono::milliseconds;

    virtual ~MainQueue() = default;
    virtual void asyncAfter(Duration delay, Step step) = 0;
};

// The process's main queue: the window installs the Qt one, tests a virtual-clock one.
// The queue is not owned and must outlive every call of mainQueue().
void installMainQueue(MainQueue* queue);
MainQueue& mainQueue();

}  // namespace vorlan
