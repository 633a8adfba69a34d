/*
 * Loads saved games the way a user does, from a click on the menu to what the state and the
 * sidebar then hold. The fixture installs Qt file panels for a shown window, and
 * loadThroughThePanel clicks, waits for the dialog, accepts a path in it and returns the captured
 * standard output, so an empty string means the load printed nothing. One test picks paths that
 * are not regular files; the other picks a save with a history line of a million characters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QListWidgetItem>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "ContentView.h"
#include "EventLoop.h"
#include "GameManager.h"
#include "HistoryRowDelegate.h"
#include "MainMenuView.h"
#include "MenuButtonView.h"
#include "QtFilePanels.h"
#include "SidebarView.h"
#include "ViewProbes.h"
#include "VirtualMainQueue.h"

namespace vorlan {
namespace {

using testing::runEventLoopUntil;

// The game window with Qt's own open panel, as a user meets it: the menu's load, the file
// picked in the panel and confirmed there.
class RealPanelLoadTest : public ::testing::Test {
  protected:
    RealPanelLoadTest() : window(std::make_unique<ui::ContentView>()) {
        panels = std::make_unique<ui::QtFilePanels>(window.get());
        installFilePanels(panels.get());
        window->show();
    }
    // Uninstalls the raw pointer before the members go, because the panels object it points to is
    // destroyed right after this body.
    ~RealPanelLoadTest() override { installFilePanels(nullptr); }

    // Picks the file in the open panel and returns what the load printed.
    std::string loadThroughThePanel(const std::string& path) {
        QTest::mouseClick(testing::menuOf(*window)->loadButton(), Qt::LeftButton);
        EXPECT_TRUE(runEventLoopUntil([] { return testing::shownFileDialog() != nullptr; }));
        QFileDialog* dialog = testing::shownFileDialog();
        // The expectation above records a failure but does not return, so a missing dialog has to
        // be caught here before it is dereferenced.
        if (dialog == nullptr) return "no panel";
        dialog->selectFile(QString::fromStdString(path));
        ::testing::internal::CaptureStdout();
        // QFileDialog declares accept() protected while QDialog has it public. The call is
        // virtual, so the cast still reaches the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();  // as the panel's own button does
        runEventLoopUntil([] { return testing::shownFileDialog() == nullptr; });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return ::testing::internal::GetCapturedStdout();
    }

    GameState& state() { return *window->gameState(); }

    QTemporaryDir folder;
    testing::VirtualMainQueue queue;
    std::unique_ptr<ui::ContentView> window;
    // Declared after window and so destroyed before it, while the widget it was given still
    // exists.
    std::unique_ptr<ui::QtFilePanels> panels;
};

TEST_F(RealPanelLoadTest, APipeOrADeviceIsRefusedAtOnceAndTheWindowGoesOn) {
    ASSERT_TRUE(folder.isValid());
    const std::string pipe = folder.filePath("管道.json").toStdString();
    // Opening a pipe for reading normally blocks until a writer appears, and none does here;
    // /dev/zero below never reaches an end. Reading either as a file would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string zero = folder.filePath("zero.json").toStdString();
    std::filesystem::create_symlink("/dev/zero", zero);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {pipe, "a named pipe, not a regular file"},
        {zero, "a device, not a regular file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loadThroughThePanel(c.path),
                  "读取JSON失败: cannot read \"" + c.path + "\": " + c.reason + "\n");
        EXPECT_FALSE(state().isPlaying()) << c.path;
        EXPECT_FALSE(state().withFile()) << c.path;
        EXPECT_TRUE(testing::sidebarOf(*window)->placeholderLabel()->isVisible()) << c.path;
    }
}

TEST_F(RealPanelLoadTest, AVeryLongHistoryLineLoadsAndShowsItsBeginning) {
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("长行.json").toStdString();
    auto saved = std::make_shared<GameState>();
    GameManager(saved).initializeChessBoard();
    const std::string line(1'000'000, 'x');
    saved->insertHistoryAtFront(HistoryEntry(line));
    ASSERT_TRUE(GameManager(saved).saveChessBoardToJSON(path));

    EXPECT_EQ(loadThroughThePanel(path), "");
    EXPECT_TRUE(state().isPlaying());
    EXPECT_EQ(state().currentUrl(), path);
    ASSERT_EQ(state().history().size(), 1u);
    EXPECT_EQ(state().history()[0].action, line) << "the state keeps the whole line";
    const auto rows = testing::sidebarOf(*window)->historyRows();
    ASSERT_EQ(rows.size(), 1u);
    const QString shown = rows[0]->text();
    // The one character beyond the limit is the ellipsis, U+2026, that marks the cut.
    EXPECT_EQ(shown.size(), ui::HistoryRowDelegate::kMaxShownCharacters + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("xxxxxxxxxx")));
    EXPECT_LE(rows[0]->sizeHint().height(), 400) << "the row is a few lines high, not thousands";
}

}  // namespace
}  // namespace vorlan
