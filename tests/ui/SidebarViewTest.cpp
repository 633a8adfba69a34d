/*
 * Runs the side panel inside a real window and compares what its labels and history list show with
 * the game state behind them. Tests change that state by menu clicks, through the game manager or
 * by setting fields directly, then call settle before reading the widgets. Texts, wrapping, row
 * geometry and accessible names are read back through a probe of the panel. The history tests also
 * keep row pointers across changes, since a row that survives must stay the same item and not
 * merely show equal text.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "EventLoop.h"
#include "GameFixtures.h"
#include "HistoryRowDelegate.h"
#include "MainMenuView.h"
#include "MenuButtonView.h"
#include "SidebarView.h"
#include "SymbolLabel.h"
#include "ViewProbes.h"
#include "WindowFixture.h"

namespace vorlan::testing {
namespace {

// The text as a reader sees it: the invisible break opportunities taken out.
QString shownText(const QLabel* label) {
    // text() returns a copy, so taking out U+200B here leaves the label itself unchanged.
    return label->text().remove(QChar(0x200B));
}

// The unit for the wrapping checks: a height of at least 2 * lineSpacing means a second line,
// whatever font the widget has.
int lineSpacing(const QWidget* widget) {
    return QFontMetrics(widget->font()).lineSpacing();
}

// What an assistive reader gets for each row of a list, top to bottom.
std::vector<QString> accessibleRowNames(QListWidget* list) {
    // A list without an accessible interface yields no names, and a row without one is skipped.
    // Either way the result comes out shorter than the history, so a comparison with a history
    // that has lines fails.
    std::vector<QString> names;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    if (face == nullptr) return names;
    for (int i = 0; i < face->childCount(); ++i)
        if (QAccessibleInterface* row = face->child(i))
            names.push_back(row->text(QAccessible::Name));
    return names;
}

// Every line of a wrapping label fits in its height, and the label lies inside the panel.
void expectWholeInside(const QLabel* label, const QWidget* panel) {
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "lines cut off";
    // Measures the raw text, U+200B included, because those are places where word wrap may break.
    // A word too wide for the rectangle makes the returned bounds wider than it, which the next
    // check catches.
    const QRect lines = label->fontMetrics().boundingRect(
        QRect(QPoint(0, 0), label->contentsRect().size()), Qt::TextWordWrap, label->text());
    EXPECT_LE(lines.width(), label->contentsRect().width()) << "a line runs out of the label";
    const QRect inPanel(label->mapTo(panel, QPoint(0, 0)), label->size());
    EXPECT_GE(inPanel.left(), 0);
    // QRect::right() is the last column inside the rectangle, so in a panel 320 wide the largest
    // value allowed is 319.
    EXPECT_LE(inPanel.right(), panel->width() - 1);
}

class SidebarTest : public WindowFixture {
  protected:
    SidebarProbe sidebar() { return sidebarOf(*window); }

    void startNewGame() {
        QTest::mouseClick(menuOf(*window)->newGameButton(), Qt::LeftButton);
        settle();
    }
    // Writes straight to the history without a move on the board, so a test can pick any text and
    // repeat it. settle comes once, after the last line.
    void addLines(int count, const std::string& text) {
        for (int i = 0; i < count; ++i) manager().addHistory(text);
        settle();
    }
    // In viewport coordinates: the rectangle shifts when the list scrolls or when rows are
    // inserted above it.
    QRect rowRect(QListWidgetItem* row) { return sidebar().historyList()->visualItemRect(row); }
    std::vector<QString> rowTexts() {
        std::vector<QString> texts;
        for (QListWidgetItem* row : sidebar().historyRows()) texts.push_back(row->text());
        return texts;
    }
    // Every line of the row's text, wrapped as flags say, fits inside the row and the panel.
    void expectRowWhole(QListWidgetItem* row, int flags) {
        using Delegate = ui::HistoryRowDelegate;
        const QRect rect = rowRect(row);
        // The area left for text once the delegate's padding is taken off both sides, for example
        // a width of rect.width() - 2 * kHorizontalPadding.
        const QRect text =
            rect.adjusted(Delegate::kHorizontalPadding, Delegate::kVerticalPadding,
                          -Delegate::kHorizontalPadding, -Delegate::kVerticalPadding);
        // The height of 100000 is there so that the width alone decides the wrapping. The list's
        // font is right for every row as long as no row carries its own, which the newest-first
        // test checks.
        const QRect lines =
            QFontMetrics(sidebar().historyList()->font())
                .boundingRect(QRect(QPoint(0, 0), QSize(text.width(), 100000)), flags, row->text());
        EXPECT_LE(lines.height(), text.height()) << "lines cut off";
        EXPECT_LE(lines.width(), text.width()) << "a line runs out of the row";
        EXPECT_LE(rect.right(), sidebar().historyList()->viewport()->width() - 1);
    }
    // The expected texts in the order the state stores them, without reversing. Equality with
    // rowTexts therefore proves the order of the rows as well as their wording.
    std::vector<QString> historyTexts() {
        std::vector<QString> texts;
        for (const HistoryEntry& entry : state().history())
            texts.push_back(QString::fromStdString(entry.description()));
        return texts;
    }
};

TEST_F(SidebarTest, BeforeAnyGameOnlyThePlaceholderStandsAtTheTop) {
    settle();
    QLabel* placeholder = sidebar().placeholderLabel();
    EXPECT_EQ(sidebar().width(), 320);
    ASSERT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->text(), QStringLiteral("请先打开一个存档，或开启新游戏……"));
    EXPECT_EQ(placeholder->font().pixelSize(), 25);
    EXPECT_EQ(placeholder->font().weight(), QFont::Medium);
    EXPECT_EQ(placeholder->mapTo(sidebar().view, QPoint(0, 0)).y(), 0);
    EXPECT_FALSE(sidebar().infoBlock()->isVisible());
    // Wider than the panel on one line, so it wraps, whole and centred.
    EXPECT_GE(placeholder->height(), 2 * lineSpacing(placeholder));
    expectWholeInside(placeholder, sidebar().view);
    // Centred means equal margins left and right. One pixel of difference is allowed for an odd
    // remainder: a label 301 wide in a panel of 320 may have 9 on the left and 10 on the right.
    const int left = placeholder->mapTo(sidebar().view, QPoint(0, 0)).x();
    EXPECT_NEAR(left, sidebar().width() - (left + placeholder->width()), 1);
}

TEST_F(SidebarTest, TheInfoBlockReplacesThePlaceholderForGood) {
    startNewGame();
    EXPECT_FALSE(sidebar().placeholderLabel()->isVisible());
    EXPECT_TRUE(sidebar().infoBlock()->isVisible());
    // The block starts where the placeholder stood, so the hidden placeholder must give up its
    // space and not just turn invisible.
    EXPECT_EQ(sidebar().infoBlock()->mapTo(sidebar().view, QPoint(0, 0)).y(), 0);
    EXPECT_EQ(sidebar().historyList()->height(), 240) << "an empty history still takes its place";
    EXPECT_TRUE(sidebar().historyRows().empty());
}

TEST_F(SidebarTest, FileRowNamesTheBoundFileOnly) {
    struct Case {
        bool withFile;
        std::string currentUrl;
        QString expected;
    };
    // withFile decides the wording, not whether a path is stored: the second case has a path and
    // must still read as unsaved. The values go straight into the state, so none of these files
    // has to exist.
    const std::vector<Case> cases{
        {false, "", QStringLiteral("新游戏：尚未存档")},
        // Unbound after a new game or a failed save-as, with a path still stored.
        {false, "/tmp/旧存档.json", QStringLiteral("新游戏：尚未存档")},
        {true, "/tmp/我的 存档/第一局.json",
         QStringLiteral("当前存档文件：/tmp/我的 存档/第一局.json")},
    };
    state().setIsPlaying(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentUrl);
        state().setWithFile(c.withFile);
        state().setCurrentUrl(c.currentUrl);
        settle();
        EXPECT_EQ(shownText(sidebar().fileLabel()), c.expected);
        // The accessible name is compared as it comes, while the label's text first loses its
        // U+200B characters.
        EXPECT_EQ(accessibleName(sidebar().fileLabel()), c.expected);
    }
}

TEST_F(SidebarTest, FileRowShowsTheRealPathAfterSaveAsAndForgetsItAfterANewGame) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("对局.json").toStdString();
    startNewGame();
    QTest::mouseClick(menuOf(*window)->saveAsButton(), Qt::LeftButton);
    // Hands over the path as the panel's answer, so it has to follow the click that opens the
    // panel.
    panels.answer(path);
    settle();
    EXPECT_EQ(shownText(sidebar().fileLabel()),
              QStringLiteral("当前存档文件：") + QString::fromStdString(path));

    startNewGame();  // saved, so no question asked
    // The new game leaves the old path in the state. The row below must ignore it, which makes
    // this a real instance of the unbound case with a stored path.
    EXPECT_EQ(state().currentUrl(), path);
    EXPECT_EQ(shownText(sidebar().fileLabel()), QStringLiteral("新游戏：尚未存档"));
}

TEST_F(SidebarTest, RoundRowShowsTheCountInPlainDigits) {
    state().setIsPlaying(true);
    // The seven-digit round is the telling one: QString::number writes 1234567 without separators,
    // so a label showing 1,234,567 would fail.
    for (const Int round : {Int{0}, Int{7}, Int{1234567}}) {
        state().setRoundNum(round);
        settle();
        const QString expected = QStringLiteral("当前回合数：") + QString::number(round);
        EXPECT_EQ(sidebar().roundLabel()->text(), expected);
        EXPECT_EQ(accessibleName(sidebar().roundLabel()), expected);
    }
}

TEST_F(SidebarTest, SideAndPhaseRowsFollowTheSideToMoveAndThePhase) {
    struct Case {
        bool blackRound;
        GamePhase phase;
        const char* sideSymbol;
        QString side;
        const char* phaseSymbol;
        QString phaseText;
    };
    // Both sides in each of the three phases. Black gets the filled symbol and White the outline,
    // and while a piece is being selected the phase row repeats the symbol of the side row.
    const std::vector<Case> cases{
        {true, GamePhase::selectPiece, "person.fill", "黑方", "person.fill", "选择棋子"},
        {false, GamePhase::selectPiece, "person", "白方", "person", "选择棋子"},
        {true, GamePhase::movePiece, "person.fill", "黑方", "arrow.right.circle.fill", "移动棋子"},
        {false, GamePhase::movePiece, "person", "白方", "arrow.right.circle", "移动棋子"},
        {true, GamePhase::placeArrow, "person.fill", "黑方", "nosign.app.fill", "放置障碍物"},
        {false, GamePhase::placeArrow, "person", "白方", "nosign.app", "放置障碍物"},
    };
    state().setIsPlaying(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phaseSymbol);
        state().setBlackRound(c.blackRound);
        state().setGamePhase(c.phase);
        settle();
        // The symbol's name is readable as its accessible name, so the choice of picture can be
        // checked without comparing pixels.
        EXPECT_EQ(accessibleName(sidebar().sideSymbol()), c.sideSymbol);
        EXPECT_EQ(sidebar().sideLabel()->text(), c.side);
        EXPECT_EQ(accessibleName(sidebar().phaseSymbol()), c.phaseSymbol);
        EXPECT_EQ(sidebar().phaseLabel()->text(), c.phaseText);
    }
}

TEST_F(SidebarTest, FollowsAGameAsItIsPlayed) {
    startNewGame();
    // One full turn of Black: select the piece on (0,2), move it to (1,2), then place the obstacle
    // on (2,2). The first tap alone must already give one history line and the next phase.
    manager().handleSquareTap(0, 2);
    settle();
    EXPECT_EQ(sidebar().phaseLabel()->text(), QStringLiteral("移动棋子"));
    EXPECT_EQ(sidebar().roundLabel()->text(), QStringLiteral("当前回合数：1"));
    ASSERT_EQ(sidebar().historyRows().size(), 1u);
    EXPECT_EQ(rowTexts(), historyTexts());
    manager().handleSquareTap(1, 2);
    manager().handleSquareTap(2, 2);
    settle();
    EXPECT_EQ(sidebar().sideLabel()->text(), QStringLiteral("白方"));
    // The outlined person is the symbol for White selecting a piece, so both the side and the
    // phase have moved on.
    EXPECT_EQ(accessibleName(sidebar().phaseSymbol()), "person");
    EXPECT_EQ(rowTexts(), historyTexts());
}

TEST_F(SidebarTest, HistoryShowsNewestFirstAndKeepsEachRowWhenNewerLinesArrive) {
    startNewGame();
    addLines(1, "选择了棋子 (0,2)");
    // Kept as the row's identity. After two more lines with the same text, the pointer alone can
    // tell this row from the others.
    QListWidgetItem* oldest = sidebar().historyRows().at(0);
    addLines(2, "选择了棋子 (0,2)");  // the same text again: separate lines
    const std::vector<QListWidgetItem*> rows = sidebar().historyRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rowTexts(), historyTexts());
    EXPECT_EQ(rows[2], oldest) << "the first line keeps its row below the newer ones";
    EXPECT_NE(rows[0], rows[1]);
    // QRect::bottom() is top + height - 1, so a row at 0 with height 20 ends at 19 and the next
    // must start at 20: no gap and no overlap.
    EXPECT_EQ(rowRect(rows[0]).bottom() + 1, rowRect(rows[1]).top());
    EXPECT_EQ(rowRect(rows[1]).bottom() + 1, rowRect(rows[2]).top());
    EXPECT_EQ(sidebar().historyList()->font().pixelSize(), 12);
    for (QListWidgetItem* row : rows) {
        // Without a font of its own a row falls back on the list's, the 12-pixel one checked
        // above.
        EXPECT_FALSE(row->data(Qt::FontRole).isValid()) << "a row of its own font";
        EXPECT_FALSE(row->flags() & Qt::ItemIsSelectable);
    }
}

TEST_F(SidebarTest, ManyLinesScrollInAFixedHeightAndKeepTheScrollPosition) {
    startNewGame();
    addLines(60, "移动棋子到 (3,4)");
    QListWidget* list = sidebar().historyList();
    EXPECT_EQ(list->height(), 240);
    QScrollBar* bar = list->verticalScrollBar();
    // The scroll range may be updated only when the list is laid out again. Halving a maximum of 0
    // would leave the bar at the top and the test would prove nothing.
    ASSERT_TRUE(runEventLoopUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum() / 2);
    const int position = bar->value();
    const std::vector<QListWidgetItem*> before = sidebar().historyRows();
    const QRect middle = rowRect(before.at(30));

    addLines(1, "放置障碍物在 (5,5)");
    const std::vector<QListWidgetItem*> after = sidebar().historyRows();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The old rows must be the very same items, one place further down: before[0] is after[1], and
    // so on. The size assertion above keeps this comparison inside the vector.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin() + 1));
    // Until the list is laid out again the old rectangle may still be reported, so wait for it to
    // move before comparing positions.
    ASSERT_TRUE(runEventLoopUntil([&] { return rowRect(before.at(30)) != middle; }));
    EXPECT_EQ(bar->value(), position);
    // The scroll value stays, so a line inserted on top pushes the rest down by its own height:
    // with a new row 20 high, a row at 200 goes to 220.
    EXPECT_EQ(rowRect(before.at(30)).top(), middle.top() + rowRect(after.at(0)).height())
        << "the rows shown move down by the new line only";
    EXPECT_EQ(list->height(), 240);
}

TEST_F(SidebarTest, ANewGameClearsTheRowsAndALoadKeepsRowsByTheirStoredIds) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("局.json").toStdString();
    startNewGame();
    addLines(3, "选择了棋子 (0,2)");
    // The three saved lines share one text, so after the load their rows cannot be told apart by
    // what they say.
    const std::vector<QListWidgetItem*> saved = sidebar().historyRows();
    ASSERT_TRUE(manager().saveChessBoardToJSON(path));
    addLines(2, "选择了棋子 (0,5)");

    ASSERT_TRUE(manager().loadChessBoardFromJSON(path));
    settle();
    EXPECT_EQ(sidebar().historyRows(), saved) << "the loaded entries carry the same ids";
    // count() asks the list itself, so leftover items of the two unsaved lines would show up here.
    EXPECT_EQ(sidebar().historyList()->count(), 3) << "the unsaved lines are gone from the list";
    EXPECT_EQ(rowTexts(), historyTexts());

    manager().initializeChessBoard();
    settle();
    EXPECT_TRUE(sidebar().historyRows().empty());
    EXPECT_EQ(sidebar().historyList()->count(), 0);
}

TEST_F(SidebarTest, LongLinesAndLongPathsWrapAndAreNeverCut) {
    startNewGame();
    addLines(1, "选择了棋子 (0,2)");
    addLines(1, "获胜：这一行比面板宽得多，必须折到下一行继续显示，而且一个字也不能被截断");
    addLines(1, "/" + std::string(150, 'x'));
    const std::vector<QListWidgetItem*> rows = sidebar().historyRows();
    const int line = lineSpacing(sidebar().historyList());
    // Newest first, so the indices run against the order of adding: the line added last is row 0.
    QListWidgetItem* unbroken = rows.at(0);
    QListWidgetItem* longRow = rows.at(1);
    QListWidgetItem* shortRow = rows.at(2);
    EXPECT_GE(rowRect(longRow).height(), 2 * line);
    EXPECT_LT(rowRect(shortRow).height(), 2 * line);
    EXPECT_GE(rowRect(unbroken).height(), 3 * line) << "a line without blanks wraps too";
    expectRowWhole(shortRow, Qt::TextWordWrap);
    expectRowWhole(longRow, Qt::TextWordWrap);
    // The unbroken line is measured with the flag that may split inside a word. Under plain word
    // wrap its run of 150 letters would count as one line far wider than the row.
    expectRowWhole(unbroken, Qt::TextWrapAnywhere);

    // A path without a single blank still wraps, anywhere it must.
    const std::string path = "/home/player/" + std::string(120, 'x') + "/对局.json";
    state().setCurrentUrl(path);
    state().setWithFile(true);
    settle();
    QLabel* file = sidebar().fileLabel();
    EXPECT_EQ(shownText(file), QStringLiteral("当前存档文件：") + QString::fromStdString(path));
    EXPECT_GE(file->height(), 3 * lineSpacing(file));
    // This helper measures with word wrap, so the run of 120 letters fits only if the label's text
    // offers places to break inside it.
    expectWholeInside(file, sidebar().view);
}

TEST_F(SidebarTest, EveryTextAndRowCarriesItsTextAsAccessibleName) {
    startNewGame();
    addLines(2, "选择了棋子 (0,2)");
    for (QLabel* label : sidebar().findChildren<QLabel*>()) {
        // Symbol labels are left out because their accessible name is the name of a symbol, not a
        // text. Hidden labels, such as the placeholder during a game, are left out too.
        if (dynamic_cast<ui::SymbolLabel*>(label) || !label->isVisible()) continue;
        EXPECT_EQ(accessibleName(label), shownText(label));
    }
    // Makes sure there is something to compare, since two empty lists would also be equal.
    ASSERT_EQ(historyTexts().size(), 2u);
    EXPECT_EQ(accessibleRowNames(sidebar().historyList()), historyTexts());
    EXPECT_EQ(accessibleName(sidebar().sideLabel()), QStringLiteral("黑方"));
    EXPECT_EQ(accessibleName(sidebar().phaseLabel()), QStringLiteral("选择棋子"));
}

}  // namespace
}  // namespace vorlan::testing
