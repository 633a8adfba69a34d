// The alarm utility: no window, no tray icon, no taskbar entry; it reads its alarms and its
// sound from ~/Kettar-Alarm-Dec-2025, checks the clock once a second and shows an alert with
// the sound when an alarm is due. It runs until it is terminated.
#include <QApplication>
#include <QTimer>
#include <iostream>

#include "AlarmProgram.h"
#include "DisplayCheck.h"
#include "QtPlatform.h"

using namespace alarmapp;

int main(int argc, char** argv) {
    if (const auto missing = missingDisplay()) {
        std::cerr << *missing << std::endl;
        return 1;
    }
    chooseMediaBackend();
    QApplication app(argc, argv);
    // Closing an alert must not end the program: it has no window that could be the last one.
    app.setQuitOnLastWindowClosed(false);

    SystemClock clock;
    MessageBoxAlert alert;
    QtMainQueue mainQueue;
    DetachedThreadTasks tasks;
    AlarmProgram program({clock, alert, mainQueue, tasks});

    // Bounded, so a backend that never answers cannot keep the program from starting.
    const auto sound = loadSound(alarmFolderFile("sound.mp3"), std::chrono::seconds(5));
    program.startUp(sound, alarmFolderFile("alarms.json"));

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1000);
    QObject::connect(&timer, &QTimer::timeout, [&program] { program.timerFired(); });
    timer.start();
    return app.exec();
}
