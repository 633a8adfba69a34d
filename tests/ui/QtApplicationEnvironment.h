#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace vorlan::ui::testing {

// The one QApplication of a widget test program, alive while its tests run. Including this header
// registers it; the program then needs QT_QPA_PLATFORM=offscreen in its environment.
class QtApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "vorlan_ui_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const qtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace vorlan::ui::testing
