#include "QtMainQueue.h"

#include <utility>

namespace vorlan::ui {

QtMainQueue::QtMainQueue(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtMainQueue::runDueStep);
}

void QtMainQueue::asyncAfter(Duration delay, Step step) {
    steps_.emplace(Key{Clock::now() + delay, nextSequence_++}, std::move(step));
    arm();
}

void QtMainQueue::runDueStep() {
    if (!steps_.empty() && steps_.begin()->first.due <= Clock::now()) {
        // Taken out first: the step may schedule further steps.
        Step step = std::move(steps_.extract(steps_.begin()).mapped());
        step();
    }
    arm();
}

void QtMainQueue::arm() {
    if (steps_.empty()) {
        timer_.stop();
        return;
    }
    // Rounded up, so a timer that fires on time never finds its step a moment early.
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(steps_.begin()->first.due - Clock::now());
    timer_.start(std::max(wait, std::chrono::milliseconds{0}));
}

}  // namespace vorlan::ui
