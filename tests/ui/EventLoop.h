#pragma once

#include <QAbstractAnimation>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QTimer>
#include <functional>

namespace vorlan::testing {

// Runs the real event loop until done() holds or a generous deadline passes; true when it held.
inline bool runEventLoopUntil(const std::function<bool()>& done, int deadlineMs = 10000) {
    QDeadlineTimer deadline(deadlineMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Runs act inside the application's own event loop, where a quit really ends it; true when the
// application quit there. The quit ends the loop at once with status 0, before the step queued
// after act could end it with 1. Qt closes every window as it quits.
inline bool quitsTheApplication(const std::function<void()>& act) {
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    QTimer::singleShot(0, &end, [&] {
        act();
        end.start(0);
    });
    const int status = QApplication::exec();
    end.stop();
    return status == 0;
}

// The file panel on screen, if one is.
inline QFileDialog* shownFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Ends every running animation under root at once, as if its time had passed: the fades of the
// board's squares and their turns back, which run on Qt's animation clock.
inline void finishAnimations(QObject* root) {
    for (bool running = true; running;) {
        running = false;
        for (QAbstractAnimation* animation : root->findChildren<QAbstractAnimation*>()) {
            if (animation->state() != QAbstractAnimation::Running) continue;
            animation->setCurrentTime(animation->totalDuration());
            running = true;
        }
    }
}

}  // namespace vorlan::testing
