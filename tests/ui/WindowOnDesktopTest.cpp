// The window as a desktop treats it: moved and resized by the window manager, closed from its
// title bar, and refreshed after saves without changing its own size.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <string>
#include <vector>

#include "ChessBoardView.h"
#include "ChessSquareView.h"
#include "EventLoop.h"
#include "MainMenuView.h"
#include "MenuButtonView.h"
#include "SidebarView.h"
#include "SquareClicks.h"
#include "ViewProbes.h"
#include "WindowFixture.h"

namespace vorlan::testing {
namespace {

class WindowOnDesktopTest : public WindowFixture {
  protected:
    void startNewGame() {
        QTest::mouseClick(menuOf(*window)->newGameButton(), Qt::LeftButton);
        settle();
    }

    // Save-as to the given path, answered in the panel as the user would.
    void saveAs(const std::string& path) {
        QTest::mouseClick(menuOf(*window)->saveAsButton(), Qt::LeftButton);
        panels.answer(path);
        settle();
    }

    // Lets the window manager's resize reach the layout and the window be painted again.
    void repaint() {
        settle();
        window->repaint();
        settle();
    }

    // What the screen shows of a square, read from the window's backing store as the
    // compositor would take it, not painted afresh.
    QImage onScreen(Int row, Int column) {
        ui::ChessSquareView* square = boardOf(*window)->square(row, column);
        const QPoint at = square->mapTo(window.get(), QPoint(0, 0));
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen
            ->grabWindow(window->winId(), at.x(), at.y(), square->width(), square->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    std::vector<QImage> boardOnScreen() {
        std::vector<QImage> squares;
        for (Int r = 0; r < 8; ++r)
            for (Int c = 0; c < 8; ++c) squares.push_back(onScreen(r, c));
        return squares;
    }

    QTemporaryDir folder;
};

// Dark pixels in the middle of a square, where its image stands (the board's outline lies over
// the outer squares' edges).
int inkOf(const QImage& image) {
    const int inset = (ui::ChessSquareView::kSize - ui::ChessSquareView::kImageSize) / 2;
    int ink = 0;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x)
            if (qGray(image.pixel(x, y)) < 100) ++ink;
    return ink;
}

TEST_F(WindowOnDesktopTest, PiecesStayDrawnWhereverTheBoardMoves) {
    startNewGame();
    // Every fade of the new game run to its end, on the real clock.
    runEventLoopUntil([] { return false; }, 800);
    repaint();
    const std::vector<QImage> before = boardOnScreen();
    const int pieceInk = inkOf(before[0 * 8 + 2]);
    ASSERT_GT(pieceInk, 30) << "a piece at (0,2) to compare with";
    ASSERT_EQ(inkOf(before[0]), 0) << "an empty square has no ink";

    const QSize start = window->size();
    // A few pixels taller, a lot taller (maximised) and back: the board is centred vertically,
    // so each moves it.
    for (const QSize size : {start + QSize(0, 37), start + QSize(400, 300), start}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        repaint();
        const std::vector<QImage> after = boardOnScreen();
        for (std::size_t i = 0; i < after.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("square %1,%2").arg(i / 8).arg(i % 8).toStdString());
            EXPECT_EQ(inkOf(after[i]), inkOf(before[i]));
            EXPECT_TRUE(after[i] == before[i]) << "the square looks different";
        }
    }
}

TEST_F(WindowOnDesktopTest, StartingAGameNeverChangesTheWindowsSize) {
    settle();
    const QSize before = window->size();
    startNewGame();
    EXPECT_EQ(window->size(), before) << "the window grew for the game's panels";
}

TEST_F(WindowOnDesktopTest, SavingNeverChangesTheWindowsSize) {
    startNewGame();
    const QSize before = window->size();
    saveAs(folder.filePath(QStringLiteral("game1_turn11_copy.json")).toStdString());
    ASSERT_TRUE(state().unsavable());
    ASSERT_TRUE(menuOf(*window)->savedButton()->isVisible());
    EXPECT_EQ(window->size(), before) << "save-as";

    ASSERT_TRUE(clickSquare(*window, 0, 2));  // unsaved again: quick save comes back
    settle();
    EXPECT_EQ(window->size(), before) << "after a change";
    QTest::mouseClick(menuOf(*window)->quickSaveButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(state().unsavable());
    EXPECT_EQ(window->size(), before) << "quick save";
}

// The lines a label's text is wrapped into at the label's width.
int wrappedLines(const QLabel* label) {
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (layout.createLine().isValid()) {
        layout.lineAt(lines).setLineWidth(label->contentsRect().width());
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// The lowest row of dark ink in the image, or -1.
int lowestInk(const QImage& image, int threshold) {
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < threshold) return y;
    return -1;
}

// How much a widget's own drawing darkens a white page, its background left out.
long inkOf(QWidget& widget) {
    QImage page(widget.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    widget.render(&page, QPoint(), QRegion(), QWidget::DrawChildren);
    long ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) ink += 255 - qGray(page.pixel(x, y));
    return ink;
}

TEST_F(WindowOnDesktopTest, TheFileRowShowsTheWholePathUnderscoresIncluded) {
    startNewGame();
    for (const QString& name :
         {QStringLiteral("game1_turn11_copy.json"),
          QStringLiteral(
              "a_rather_long_folder_name/and_a_second_one_below_it/game1_turn11_copy.json"),
          // Chinese on the last line: its glyphs come from another font with other metrics.
          QStringLiteral("saved_games/long_folder_name_with_underscores/新游戏.json")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        saveAs(path.toStdString());
        QLabel* label = sidebarOf(*window)->fileLabel();
        ASSERT_EQ(label->accessibleName(), QStringLiteral("当前存档文件：") + path);
        const int lines = wrappedLines(label);
        const QFontMetrics metrics(label->font());
        EXPECT_GE(label->contentsRect().height(),
                  lines * (metrics.ascent() + metrics.descent() + metrics.leading()));

        // The underscore of the last line is the lowest ink the text makes; drawn unclipped in
        // a taller box, the text must not reach lower than it does in the label.
        QImage free(label->width(), label->height() + 40, QImage::Format_RGB32);
        free.fill(Qt::white);
        {
            QPainter painter(&free);
            painter.setFont(label->font());
            painter.setPen(Qt::black);
            painter.drawText(label->contentsRect().adjusted(0, 0, 0, 40),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text());
        }
        const int freeBottom = lowestInk(free, 200);
        ASSERT_GT(freeBottom, 0);
        EXPECT_LT(freeBottom, label->height()) << "the text is taller than its label";

        // The label as it draws itself holds all the ink of the same label given room to spare:
        // where it places its lines counts too, not only its height.
        QLabel roomy;
        roomy.setFont(label->font());
        roomy.setPalette(label->palette());
        roomy.setWordWrap(true);
        roomy.setAlignment(label->alignment());
        roomy.setText(label->text());
        roomy.setFixedSize(label->width(), label->height() + 40);
        EXPECT_EQ(inkOf(*label), inkOf(roomy)) << "the label cuts off part of its text";
    }
}

TEST_F(WindowOnDesktopTest, TheFileRowShrinksAgainWithShorterText) {
    startNewGame();
    QLabel* label = sidebarOf(*window)->fileLabel();
    QWidget* below = sidebarOf(*window)->sideLabel();
    const int oneLine = label->height();
    const int belowAt = below->mapTo(window.get(), QPoint(0, 0)).y();

    const QString deep = folder.filePath(
        QStringLiteral("a_rather_long_folder_name/and_a_second_one_below_it/and_a_third_one/"
                       "and_a_fourth_folder_name/game1_turn11_copy.json"));
    QDir().mkpath(QFileInfo(deep).absolutePath());
    saveAs(deep.toStdString());
    ASSERT_GE(wrappedLines(label), 3);
    ASSERT_GT(label->height(), 2 * oneLine);

    startNewGame();
    ASSERT_EQ(label->text(), QStringLiteral("新游戏：尚未存档"));
    EXPECT_EQ(label->height(), oneLine);
    EXPECT_EQ(below->mapTo(window.get(), QPoint(0, 0)).y(), belowAt) << "the panel moved down";
}

// The application's own quit, in a running event loop: Qt closes every window before it quits,
// so the window's close must not bring the alert up again after "继续" (the quit would be
// cancelled and the alert come back for ever).
TEST_F(WindowOnDesktopTest, ContinueInTheQuitAlertQuitsTheApplication) {
    startNewGame();
    ASSERT_TRUE(clickSquare(*window, 0, 2));
    settle();
    QMessageBox* alert = menuOf(*window)->quitAlert();
    QTimer::singleShot(0, window.get(), [&] {
        QCloseEvent event;
        QCoreApplication::sendEvent(window.get(), &event);
    });
    QTimer::singleShot(200, alert, [alert] {
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == QStringLiteral("继续")) QTest::mouseClick(button, Qt::LeftButton);
    });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(2); });  // never quit by itself
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(alert->isVisible());
}

class ClosingTest : public WindowOnDesktopTest {
  protected:
    // The window manager's close, as the title bar's button sends it.
    bool closeFromTitleBar() {
        QCloseEvent event;
        QCoreApplication::sendEvent(window.get(), &event);
        settle();
        return event.isAccepted();
    }
    // A click in the running event loop, where the application's quit really ends it.
    static bool clickQuits(QAbstractButton* button) {
        return quitsTheApplication([button] {
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
        });
    }
};

TEST_F(ClosingTest, WithNothingUnsavedTheWindowClosesAtOnce) {
    settle();
    EXPECT_TRUE(closeFromTitleBar()) << "before any game";
    EXPECT_FALSE(menuOf(*window)->quitAlert()->isVisible());

    startNewGame();
    saveAs(folder.filePath(QStringLiteral("saved.json")).toStdString());
    ASSERT_TRUE(state().unsavable());
    EXPECT_TRUE(closeFromTitleBar()) << "a saved game";
    EXPECT_FALSE(menuOf(*window)->quitAlert()->isVisible());
}

TEST_F(ClosingTest, WithUnsavedWorkTheQuitAlertAsksFirst) {
    startNewGame();
    ASSERT_TRUE(clickSquare(*window, 0, 2));
    settle();
    QMessageBox* alert = menuOf(*window)->quitAlert();

    EXPECT_FALSE(closeFromTitleBar()) << "the window stays";
    ASSERT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), QStringLiteral("舍弃当前棋局并退出？"));
    QAbstractButton* back = nullptr;
    QAbstractButton* proceed = nullptr;
    for (QAbstractButton* button : alert->buttons()) {
        if (button->text() == QStringLiteral("返回")) back = button;
        if (button->text() == QStringLiteral("继续")) proceed = button;
    }
    ASSERT_NE(back, nullptr);
    ASSERT_NE(proceed, nullptr);

    EXPECT_FALSE(clickQuits(back));
    settle();
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(state().isPlaying()) << "the game is kept";
    EXPECT_EQ(state().gamePhase(), GamePhase::movePiece);

    EXPECT_FALSE(closeFromTitleBar());
    ASSERT_TRUE(alert->isVisible());
    EXPECT_TRUE(clickQuits(proceed));
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace vorlan::testing
