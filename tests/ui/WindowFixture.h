#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <memory>

#include "ContentView.h"
#include "GameManager.h"
#include "ScriptedFilePanels.h"
#include "VirtualMainQueue.h"

namespace vorlan::testing {

// A game window on the virtual main queue and scripted file panels. The window's refresh runs
// from the event loop, so a test calls settle() after it has acted.
class WindowFixture : public ::testing::Test {
  protected:
    WindowFixture() : window(std::make_unique<ui::ContentView>()) { window->show(); }

    GameState& state() { return *window->gameState(); }
    GameManager manager() { return GameManager(window->gameState()); }

    // Runs the pending refresh (and anything else posted), as the event loop would.
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Advances the virtual clock in 10 ms steps, letting every refresh run in between, as the
    // real event loop interleaves delayed steps and redraws.
    void play(MainQueue::Duration span) {
        const auto end = queue.now() + span;
        while (queue.now() < end) {
            queue.advance(MainQueue::Duration(10));
            settle();
        }
    }

    VirtualMainQueue queue;
    ScriptedFilePanels panels;
    std::unique_ptr<ui::ContentView> window;
};

}  // namespace vorlan::testing
