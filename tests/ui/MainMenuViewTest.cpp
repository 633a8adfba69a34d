/*
 * Drives the main menu of a real window by clicks and checks which buttons it shows, when an alert
 * stands between a click and its operation, and what saving and loading do to the state and the
 * file. The flag unsavable decides most of it: true lets new game, load and quit act at once,
 * false makes them ask first. The window redraws after a write, not during it, so a test writes or
 * clicks, settles, and then reads the widgets. A click that opens a file panel leaves it pending
 * in panels until the test answers or cancels it. The last two tests need no window and build
 * single buttons.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "GameFixtures.h"
#include "MainMenuView.h"
#include "MenuButtonView.h"
#include "SidebarView.h"
#include "Style.h"
#include "SymbolLabel.h"
#include "Symbols.h"
#include "ViewProbes.h"
#include "WindowFixture.h"

namespace vorlan::testing {
namespace {

// What the menu and its alerts may change, to see that nothing did.
struct Snapshot {
    bool isPlaying;
    // True means there is nothing to save, as at program start and right after a save or load. A
    // new game sets it to false even before the first move.
    bool unsavable;
    bool withFile;
    bool blackRound;
    std::string currentUrl;
    Board chessBoard;
    std::vector<HistoryEntry> history;
    GamePhase gamePhase;

    // Copies the values out, so that later writes to the state cannot reach a snapshot already
    // taken.
    explicit Snapshot(const GameState& s)
        : isPlaying(s.isPlaying()),
          unsavable(s.unsavable()),
          withFile(s.withFile()),
          blackRound(s.blackRound()),
          currentUrl(s.currentUrl()),
          chessBoard(s.chessBoard()),
          history(s.history()),
          gamePhase(s.gamePhase()) {}
    // Compares member by member, so a field added here and filled in the constructor joins every
    // "nothing changed" check without further edits.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Each test gets a fresh fixture, so the window, the quit count and the folder start anew and no
// test depends on another.
class MenuTest : public WindowFixture {
  protected:
    // Lets the window's first refresh run, so that a test finds the widgets matching the state
    // from its first line.
    MenuTest() { settle(); }

    MenuProbe menu() { return menuOf(*window); }

    // In the running event loop, so that "退出全部" really quits the application; the window its
    // quit closed comes back for the next step.
    void click(QAbstractButton* button) {
        // The inner settle() runs the click's deferred work while exec() is still active. A click
        // that does not quit comes back with status 1 and the count stays as it was.
        if (quitsTheApplication([&] {
                QTest::mouseClick(button, Qt::LeftButton);
                settle();
            })) {
            ++quits;
            window->show();
        }
        settle();
    }
    // The alert's own button with this text, clicked as the user would.
    void answer(QMessageBox* alert, const QString& text) {
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == text) return click(button);
        // FAIL() returns from this helper only. The calling test goes on with the alert still
        // open, so later failures there may only follow from this one.
        FAIL() << "no button " << text.toStdString();
    }
    // Starts a game only if nothing is unsaved. Otherwise the click opens the alert and the old
    // game stays until answer() is called with "继续".
    void startNewGame() { click(menu().newGameButton()); }
    // A whole turn of black, which leaves the game unsaved.
    void playBlackTurn() {
        // The taps must come in this order on a fresh game: the first selects the piece, the
        // second moves it, the third completes the turn and passes it to the other side.
        manager().handleSquareTap(0, 2);
        manager().handleSquareTap(1, 2);
        manager().handleSquareTap(2, 2);
        settle();
    }
    // Only composes a path in the temporary folder and creates nothing there. A subfolder in the
    // name must be made by the test itself.
    std::string pathIn(const char* name) { return folder.filePath(name).toStdString(); }

    std::vector<ui::MenuButtonView*> shownButtonsTopToBottom() {
        std::vector<ui::MenuButtonView*> shown;
        // Hidden buttons remain children of the menu, so findChildren returns them too and they
        // have to be filtered out here.
        for (auto* button : menu().findChildren<ui::MenuButtonView*>())
            if (button->isVisible()) shown.push_back(button);
        // findChildren follows the object tree, not the screen, hence the sort. y() counts from
        // the parent's top, so the order holds for buttons that share a parent.
        std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return shown;
    }

    // Raised only in click(), so it counts quits that really ended the event loop.
    int quits = 0;  // the application's real quits
    QTemporaryDir folder;
};

// Sets the three flags directly instead of playing, so each situation is reached in one step
// whatever the row before it left behind.
TEST_F(MenuTest, ButtonsFollowTheSaveBindingFlags) {
    struct Case {
        const char* situation;
        bool isPlaying, unsavable, withFile;
        std::vector<QString> shown;
        std::vector<QString> disabled;
    };
    // While playing, unsavable picks the group: false gives "快速保存" and "另存为", true gives the
    // disabled "已保存". withFile only decides whether "快速保存" is enabled, so the second and third
    // rows differ in that alone.
    const std::vector<Case> cases{
        {"program start", false, true, false, {"新游戏", "读取", "退出全部"}, {}},
        {"new game, no file",
         true,
         false,
         false,
         {"新游戏", "快速保存", "另存为", "读取", "退出全部"},
         {"快速保存"}},
        {"turn played, file bound",
         true,
         false,
         true,
         {"新游戏", "快速保存", "另存为", "读取", "退出全部"},
         {}},
        {"just saved or loaded",
         true,
         true,
         true,
         {"新游戏", "已保存", "读取", "退出全部"},
         {"已保存"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        state().setIsPlaying(c.isPlaying);
        state().setUnsavable(c.unsavable);
        state().setWithFile(c.withFile);
        settle();
        std::vector<QString> shown, disabled;
        const std::vector<ui::MenuButtonView*> buttons = shownButtonsTopToBottom();
        for (auto* button : buttons) {
            shown.push_back(button->text());
            if (!button->isEnabled()) disabled.push_back(button->text());
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(disabled, c.disabled);
        // Each pair of buttons is 15 apart plus the stack's spacing on either side, so no gap
        // of a hidden group is left behind.
        for (std::size_t i = 1; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->y() - (buttons[i - 1]->y() + buttons[i - 1]->height()), 31)
                << buttons[i]->text().toStdString();
        // Positions are whole pixels, so an odd remainder shifts the centre by a half. In a menu
        // 300 wide, a button 181 wide at x 59 has its centre at 149.5 against 150.
        for (auto* button : buttons)
            EXPECT_NEAR(button->x() + button->width() / 2.0, menu().width() / 2.0, 1.0);
    }
}

TEST_F(MenuTest, WithNothingUnsavedNewGameLoadAndQuitActAtOnce) {
    // At program start unsavable is true, so the panel opens without a question.
    click(menu().loadButton());
    EXPECT_FALSE(menu().loadAlert()->isVisible());
    // Must be an ASSERT, because the next line reads the oldest panel and needs one to be there.
    ASSERT_EQ(panels.openCount(), 1u);
    EXPECT_FALSE(panels.oldest().isSave());
    panels.cancel();

    // A value a reset would not produce by chance, so the check below can tell a kept count from a
    // restarted one.
    state().setRoundNum(4);
    startNewGame();
    EXPECT_FALSE(menu().newGameAlert()->isVisible());
    EXPECT_TRUE(state().isPlaying());
    EXPECT_FALSE(state().unsavable());
    EXPECT_FALSE(state().withFile());
    EXPECT_TRUE(state().blackRound());
    EXPECT_EQ(state().chessBoard(), testing::newGame()->chessBoard());
    EXPECT_EQ(state().roundNum(), 4) << "a new game goes on counting";

    // The new game has just cleared the flag. Without setting it again the quit would ask instead
    // of acting.
    state().setUnsavable(true);
    settle();
    click(menu().quitButton());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(menu().quitAlert()->isVisible());
}

TEST_F(MenuTest, EachAlertAsksBeforeUnsavedWorkIsLost) {
    struct Case {
        const char* name;
        // Button and alert are given as functions, so they are looked up when a row runs and not
        // when the table is built.
        std::function<QAbstractButton*()> button;
        std::function<QMessageBox*()> alert;
        QString title;
        QString message;
    };
    const std::vector<Case> cases{
        {"new game", [&] { return menu().newGameButton(); }, [&] { return menu().newGameAlert(); },
         "舍弃当前棋局并创建新棋局？", "当前棋局尚未保存，是否继续创建新游戏？"},
        {"load", [&] { return menu().loadButton(); }, [&] { return menu().loadAlert(); },
         "舍弃当前棋局并读取？", "当前棋局尚未保存，是否继续读取其他棋局？"},
        {"quit", [&] { return menu().quitButton(); }, [&] { return menu().quitAlert(); },
         "舍弃当前棋局并退出？", "当前棋局尚未保存，是否继续退出？"},
    };
    startNewGame();
    // The new game alone already counts as unsaved. The tap adds a history entry and a changed
    // phase, so that an operation run by mistake shows up in the snapshot.
    manager().handleSquareTap(0, 2);  // some unsaved play
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before(state());
        // Fetched before the click, since the alert exists already and the click just shows it.
        // The same object is shown again after it was dismissed.
        QMessageBox* alert = c.alert();
        click(c.button());
        // click() has returned while the alert is still up, so the alert must open without a
        // blocking loop of its own. With one, click() would wait inside it.
        ASSERT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        EXPECT_EQ(alert->parentWidget()->window(), window.get());
        EXPECT_EQ(alert->text(), c.title);
        EXPECT_EQ(alert->windowTitle(), c.title);
        EXPECT_EQ(alert->informativeText(), c.message);
        const QList<QAbstractButton*> buttons = alert->buttons();
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons[0]->text(), QStringLiteral("返回"));
        // As the one button with the reject role it is also the message box's escape button, which
        // the Escape step below relies on.
        EXPECT_EQ(alert->buttonRole(buttons[0]), QMessageBox::RejectRole);
        EXPECT_EQ(buttons[1]->text(), QStringLiteral("继续"));
        EXPECT_EQ(alert->buttonRole(buttons[1]), QMessageBox::DestructiveRole);

        answer(alert, "返回");
        EXPECT_FALSE(alert->isVisible());
        EXPECT_TRUE(Snapshot(state()) == before);
        EXPECT_EQ(panels.openedInTotal(), 0u);
        EXPECT_EQ(quits, 0);

        // Asked again, and Escape is the same as "返回".
        click(c.button());
        ASSERT_TRUE(alert->isVisible());
        QTest::keyClick(alert, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(alert->isVisible());
        EXPECT_TRUE(Snapshot(state()) == before);
    }

    // "继续" runs each operation.
    click(menu().loadButton());
    // The order matters: a cancelled load and a quit both leave the game unsaved, so the next
    // operation still asks. The new game comes last because it discards the play.
    answer(menu().loadAlert(), "继续");
    ASSERT_EQ(panels.openCount(), 1u);
    EXPECT_EQ(panels.oldest().open().title, "读取游戏");
    panels.cancel();

    click(menu().quitButton());
    answer(menu().quitAlert(), "继续");
    EXPECT_EQ(quits, 1);

    click(menu().newGameButton());
    answer(menu().newGameAlert(), "继续");
    EXPECT_TRUE(state().history().empty());
    EXPECT_EQ(state().gamePhase(), GamePhase::selectPiece);
    EXPECT_FALSE(state().unsavable());
}

TEST_F(MenuTest, ACancelledLoadLeavesTheGameUnsavedSoTheNextLoadAsksAgain) {
    startNewGame();
    click(menu().loadButton());
    answer(menu().loadAlert(), "继续");
    // Taken with the panel open, so the comparison covers the cancel alone. That "继续" did not mark
    // the game as saved either is shown by the second load asking again.
    const Snapshot before(state());
    panels.cancel();
    settle();
    EXPECT_TRUE(Snapshot(state()) == before);
    click(menu().loadButton());
    EXPECT_TRUE(menu().loadAlert()->isVisible());
    EXPECT_EQ(panels.openCount(), 0u);
    answer(menu().loadAlert(), "返回");
}

TEST_F(MenuTest, SaveAsWritesTheChosenFileAndBindsTheGameToIt) {
    startNewGame();
    playBlackTurn();
    click(menu().saveAsButton());
    ASSERT_EQ(panels.openCount(), 1u);
    ASSERT_TRUE(panels.oldest().isSave());
    EXPECT_EQ(panels.oldest().save().nameFieldStringValue, "新游戏.json");
    panels.cancel();
    settle();
    // The cancelled panel must leave the game both unsaved and unbound, otherwise the save after
    // it would prove nothing.
    EXPECT_FALSE(state().unsavable());
    EXPECT_FALSE(state().withFile());

    const std::string path = pathIn("第一局.json");
    click(menu().saveAsButton());
    panels.answer(path);
    settle();
    EXPECT_EQ(state().currentUrl(), path);
    EXPECT_TRUE(state().unsavable());
    EXPECT_TRUE(state().withFile());
    // Read into a separate state, so the comparison tests what the file holds and not what is
    // still in memory.
    auto reread = std::make_shared<GameState>();
    ASSERT_TRUE(GameManager(reread).loadChessBoardFromJSON(path));
    EXPECT_EQ(reread->history(), state().history());
    EXPECT_EQ(reread->chessBoard(), state().chessBoard());

    EXPECT_TRUE(menu().savedButton()->isVisible());
    EXPECT_FALSE(menu().savedButton()->isEnabled());
    EXPECT_FALSE(menu().saveAsButton()->isVisible());
    EXPECT_FALSE(menu().quickSaveButton()->isVisible());
}

TEST_F(MenuTest, QuickSaveRewritesTheBoundFileAndMarksTheGameSaved) {
    const std::string path = pathIn("对局.json");
    startNewGame();
    click(menu().saveAsButton());
    panels.answer(path);
    settle();
    // Played after the save, so the file is one turn behind and unsavable is false again. The
    // comparison below can only succeed if the file is written anew.
    playBlackTurn();
    ASSERT_TRUE(menu().quickSaveButton()->isVisible());
    ASSERT_TRUE(menu().quickSaveButton()->isEnabled());

    click(menu().quickSaveButton());
    EXPECT_TRUE(state().unsavable());
    EXPECT_TRUE(menu().savedButton()->isVisible());
    auto reread = std::make_shared<GameState>();
    ASSERT_TRUE(GameManager(reread).loadChessBoardFromJSON(path));
    EXPECT_EQ(reread->history(), state().history()) << "the file holds the turn played since";
    EXPECT_EQ(reread->chessBoard(), state().chessBoard());
    // Black's turn was complete when it was saved, so the file must give the move to the other
    // side.
    EXPECT_FALSE(reread->blackRound());
}

TEST_F(MenuTest, AFailedQuickSaveLeavesEveryFlagAndButton) {
    startNewGame();
    // Bound to a file whose folder then goes away.
    const std::string unwritable = pathIn("会消失的文件夹/对局.json");
    // The first save must succeed to bind the game to this path, so its folder has to exist until
    // then.
    std::filesystem::create_directory(std::filesystem::path(unwritable).parent_path());
    click(menu().saveAsButton());
    panels.answer(unwritable);
    settle();
    // From here on a write to the bound path fails, while the state still names it.
    std::filesystem::remove_all(std::filesystem::path(unwritable).parent_path());
    playBlackTurn();
    ASSERT_EQ(state().currentUrl(), unwritable);
    ASSERT_TRUE(state().withFile());
    // Taken after the turn, when the game is unsaved and bound to a file, so it shows whether the
    // failed save touched either flag.
    const Snapshot before(state());

    ::testing::internal::CaptureStdout();
    click(menu().quickSaveButton());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // rfind with position 0 looks for the prefix at the very start only, so the message must begin
    // the output and not merely occur in it.
    EXPECT_EQ(printed.rfind("保存JSON失败: ", 0), 0u) << printed;
    EXPECT_TRUE(Snapshot(state()) == before);
    EXPECT_TRUE(menu().quickSaveButton()->isVisible());
    EXPECT_TRUE(menu().quickSaveButton()->isEnabled());
    EXPECT_TRUE(menu().saveAsButton()->isVisible());
    EXPECT_FALSE(menu().savedButton()->isVisible());
    click(menu().newGameButton());
    EXPECT_TRUE(menu().newGameAlert()->isVisible()) << "still unsaved, so it asks";
    answer(menu().newGameAlert(), "返回");
}

TEST_F(MenuTest, LoadRestoresASavedGameThroughTheOpenPanel) {
    auto saved = testing::newGame();
    // One tap leaves the turn half done: a piece is selected and one history entry written. The
    // load must therefore bring back the phase as well as the board.
    GameManager(saved).handleSquareTap(0, 5);
    const std::string path = pathIn("存档.json");
    ASSERT_TRUE(GameManager(saved).saveChessBoardToJSON(path));

    click(menu().loadButton());
    ASSERT_EQ(panels.openCount(), 1u);
    panels.answer(path);
    settle();
    EXPECT_EQ(state().chessBoard(), saved->chessBoard());
    EXPECT_EQ(state().history(), saved->history());
    EXPECT_EQ(state().gamePhase(), GamePhase::movePiece);
    EXPECT_TRUE(state().isPlaying());
    EXPECT_TRUE(state().withFile());
    EXPECT_TRUE(state().unsavable());
    EXPECT_EQ(state().currentUrl(), path);
    EXPECT_TRUE(menu().savedButton()->isVisible());
    // The sidebar is checked too, because a load has to reach the other views through the refresh
    // and not just the state.
    const SidebarProbe sidebar = sidebarOf(*window);
    EXPECT_TRUE(sidebar.infoBlock()->isVisible());
    ASSERT_EQ(sidebar.historyRows().size(), 1u);
    EXPECT_EQ(sidebar.historyRows()[0]->text(),
              QString::fromStdString(saved->history()[0].description()));
}

TEST_F(MenuTest, QuitIsImmediateWhenSavedAndConfirmedOtherwise) {
    click(menu().quitButton());
    EXPECT_EQ(quits, 1);
    startNewGame();
    // The same button, but the new game has made unsavable false, so the count stays at 1 until
    // the alert is answered.
    click(menu().quitButton());
    EXPECT_EQ(quits, 1);
    ASSERT_TRUE(menu().quitAlert()->isVisible());
    answer(menu().quitAlert(), "继续");
    EXPECT_EQ(quits, 2);
}

TEST_F(MenuTest, HeadingTextsAndButtonsCarryAccessibleNames) {
    startNewGame();
    std::vector<QString> texts;
    for (QLabel* label : menu().findChildren<QLabel*>()) {
        // Leaves out symbol labels, which are QLabels too, and hidden labels. Either kind would
        // upset the count of three below.
        if (dynamic_cast<ui::SymbolLabel*>(label) || !label->isVisible()) continue;
        EXPECT_EQ(accessibleName(label), label->text());
        texts.push_back(label->text());
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("Amazon棋 菜单")), texts.end());
    EXPECT_EQ(texts.size(), 3u) << "the title and two caption lines";
    for (auto* button : menu().findChildren<ui::MenuButtonView*>())
        EXPECT_EQ(accessibleName(button), button->text());
    // The alerts are not shown here. Their buttons exist and carry their names before the first
    // use.
    for (QMessageBox* alert : {menu().newGameAlert(), menu().loadAlert(), menu().quitAlert()})
        for (QAbstractButton* button : alert->buttons())
            EXPECT_EQ(accessibleName(button), button->text());
}

TEST(MenuButtonViewTest, ShowsItsSymbolAndTitleInALabelAreaAtLeast150Wide) {
    int runs = 0;
    // Declared before the buttons and so destroyed after them. Each button leaves its parent
    // first; the other way round the holder would delete objects that live on the stack.
    QWidget holder;
    // The fourth argument is the disabled state, false here and true in the next test.
    ui::MenuButtonView shortTitle(
        "读取", "folder", [&] { ++runs; }, false, &holder);
    ui::MenuButtonView longTitle(
        "一个比标签区还宽的菜单按钮标题", "plus", [] {}, false, &holder);
    EXPECT_EQ(shortTitle.font().pixelSize(), 15);
    EXPECT_EQ(shortTitle.iconSize(), QSize(15, 15));
    // The symbol named, as the symbol table draws it.
    const QImage folder = ui::symbolPixmap("folder", 15, ui::style::primary()).toImage();
    EXPECT_EQ(shortTitle.icon().pixmap(shortTitle.iconSize()).toImage(), folder);
    // The counterpart to the line above: a button with another symbol must differ, so the match
    // cannot come from two blank images.
    EXPECT_NE(longTitle.icon().pixmap(longTitle.iconSize()).toImage(), folder);
    EXPECT_GT(shortTitle.sizeHint().width(), ui::MenuButtonView::kLabelWidth)
        << "the label area plus the bezel";
    // The label area is a minimum and not a fixed width, so a title wider than it makes the button
    // grow.
    EXPECT_GT(longTitle.sizeHint().width(), shortTitle.sizeHint().width());
    holder.show();
    QTest::mouseClick(&shortTitle, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(accessibleName(&shortTitle), QStringLiteral("读取"));
}

TEST(MenuButtonViewTest, ADisabledButtonTakesNoClicks) {
    int runs = 0;
    QWidget holder;
    ui::MenuButtonView button(
        "已保存", "square.and.arrow.down", [&] { ++runs; }, true, &holder);
    holder.show();
    EXPECT_FALSE(button.isEnabled());
    QTest::mouseClick(&button, Qt::LeftButton);
    // Space would press an enabled button, so the keyboard is tried as well as the mouse. The
    // action would raise runs if either got through.
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace vorlan::testing
