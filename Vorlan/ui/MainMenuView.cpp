/*
 * Shows the game's main menu and guards the operations that would discard an unsaved game. A
 * button click either runs its operation at once or first opens a warning alert, whose continue
 * button runs the same operation. The operations work through the GameManager on the shared state,
 * and refresh() then adapts the save buttons to the values it is handed. Throughout, unsavable()
 * being true means that nothing is left to save. Closing the window passes through the same quit
 * alert by way of mayCloseWindow().
 */
#include "MainMenuView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

#include "MenuButtonView.h"
#include "Style.h"
#include "SymbolLabel.h"

namespace vorlan::ui {

namespace {

// The alert's title stands out as a heading, and its message keeps to one line where it fits
// rather than being folded at the box's narrow default width.
void styleAlertTexts(QMessageBox* box, const QString& message) {
    // These are the object names Qt gives the box's own labels. A label that is not found is
    // simply left as it is. The second one exists only once the informative text has been set, so
    // this runs after that.
    if (auto* title = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        title->setFont(style::headline());
    // A message 250 px wide gets a minimum of 251 and stays on one line; one of 600 px gets 400
    // and may wrap.
    if (auto* detail = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        detail->setMinimumWidth(
            std::min(detail->fontMetrics().horizontalAdvance(message) + 1, 400));
}

constexpr int kHeadingSize = 20;
constexpr int kCaptionSize = 10;
constexpr int kButtonGap = 15;

}  // namespace

MainMenuView::MainMenuView(GameManager gameManager, QWidget* parent)
    : QWidget(parent), gameManager_(std::move(gameManager)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::kSpacing);
    // Both builders append to the column just installed, so the order of these calls is the order
    // on screen.
    buildHeading();
    buildButtons();
    // The alerts can be made after the buttons because the button actions read these members only
    // when clicked. Each alert must carry the operation that its button also passes to
    // runOrConfirm().
    newGameAlert_ =
        makeAlert(QStringLiteral("newGameAlert"), QStringLiteral("舍弃当前棋局并创建新棋局？"),
                  QStringLiteral("当前棋局尚未保存，是否继续创建新游戏？"), &MainMenuView::newGame);
    loadAlert_ = makeAlert(QStringLiteral("loadAlert"), QStringLiteral("舍弃当前棋局并读取？"),
                           QStringLiteral("当前棋局尚未保存，是否继续读取其他棋局？"),
                           &MainMenuView::loadGame);
    quitAlert_ =
        makeAlert(QStringLiteral("quitAlert"), QStringLiteral("舍弃当前棋局并退出？"),
                  QStringLiteral("当前棋局尚未保存，是否继续退出？"), &MainMenuView::quitGame);
}

void MainMenuView::buildHeading() {
    // The cast holds because the constructor installs a QVBoxLayout before it calls this.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addWidget(style::gap(50, this));

    QHBoxLayout* title = style::centredRow();
    title->addWidget(
        new SymbolLabel(QStringLiteral("list.bullet"), kHeadingSize, style::primary(), this));
    title->addWidget(style::label(QStringLiteral("Amazon棋 菜单"), style::text(kHeadingSize),
                                  style::primary(), this));
    title->addStretch();
    column->addLayout(title);

    QHBoxLayout* info = style::centredRow();
    info->addWidget(
        new SymbolLabel(QStringLiteral("info"), kHeadingSize, style::secondary(), this));
    // Has no parent until addLayout() below hands it to the row.
    auto* captions = new QVBoxLayout;
    captions->setSpacing(style::kSpacing);
    for (const QString& line : {QStringLiteral("亚马逊棋 · 8×8 棋盘"),
                                QStringLiteral("黑方先行，轮流移动并放置障碍物")}) {
        QLabel* caption = style::label(line, style::text(kCaptionSize), style::secondary(), this);
        captions->addWidget(caption, 0, Qt::AlignHCenter);
    }
    info->addLayout(captions);
    info->addStretch();
    column->addLayout(info);
}

void MainMenuView::buildButtons() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    const auto add = [&](const QString& name, const QString& title, const QString& icon,
                         std::function<void()> action, bool disabled) {
        auto* button = new MenuButtonView(title, icon, std::move(action), disabled, this);
        button->setObjectName(name);
        column->addWidget(button, 0, Qt::AlignHCenter);
        return button;
    };
    // A gap is a widget rather than a layout spacer, so refresh() can hide it together with the
    // button it belongs to.
    const auto gap = [&](int height) {
        QWidget* widget = style::gap(height, this);
        column->addWidget(widget);
        return widget;
    };
    const QString saveIcon = QStringLiteral("square.and.arrow.down");

    gap(kButtonGap);
    newGame_ = add(
        QStringLiteral("newGame"), QStringLiteral("新游戏"), QStringLiteral("plus"),
        [this] { runOrConfirm(newGameAlert_, &MainMenuView::newGame); }, false);
    gap(kButtonGap);
    // Stands in the place of the quick save button while the game is saved; refresh() shows at
    // most one of the two.
    saved_ = add(
        QStringLiteral("saved"), QStringLiteral("已保存"), saveIcon, [this] { quickSave(); }, true);
    quickSave_ = add(
        QStringLiteral("quickSave"), QStringLiteral("快速保存"), saveIcon, [this] { quickSave(); },
        false);
    // Separates quick save from save-as and comes and goes with them, while the gap after save-as
    // stays for the whole game. A saved game thus has one gap between its saved button and the
    // load button, not two.
    quickSaveGap_ = gap(kButtonGap);
    saveAs_ = add(
        QStringLiteral("saveAs"), QStringLiteral("另存为"), QStringLiteral("document.badge.plus"),
        [this] { saveGame(); }, false);
    saveGroupGap_ = gap(kButtonGap);
    load_ = add(
        QStringLiteral("load"), QStringLiteral("读取"), QStringLiteral("folder"),
        [this] { runOrConfirm(loadAlert_, &MainMenuView::loadGame); }, false);
    gap(kButtonGap);
    quit_ = add(
        QStringLiteral("quit"), QStringLiteral("退出全部"), QStringLiteral("xmark"),
        [this] { runOrConfirm(quitAlert_, &MainMenuView::quitGame); }, false);
    // The empty element the menu leaves under itself in the column.
    gap(20);
}

// The box belongs to the menu and is reused for each opening. The returned struct keeps the
// proceed button beside it.
MainMenuView::Alert MainMenuView::makeAlert(const QString& name, const QString& title,
                                            const QString& message,
                                            void (MainMenuView::*onProceed)()) {
    Alert alert;
    alert.box = new QMessageBox(this);
    alert.box->setObjectName(name);
    alert.box->setIcon(QMessageBox::Warning);
    alert.box->setWindowTitle(title);
    alert.box->setText(title);
    alert.box->setInformativeText(message);
    alert.box->setTextFormat(Qt::PlainText);
    alert.box->setWindowModality(Qt::WindowModal);
    QPushButton* back = alert.box->addButton(QStringLiteral("返回"), QMessageBox::RejectRole);
    alert.proceed = alert.box->addButton(QStringLiteral("继续"), QMessageBox::DestructiveRole);
    back->setAccessibleName(back->text());
    styleAlertTexts(alert.box, message);
    alert.proceed->setAccessibleName(alert.proceed->text());
    // Return and Escape both keep the game: discarding it takes a deliberate click.
    alert.box->setDefaultButton(back);
    alert.box->setEscapeButton(back);
    // Runs after the alert has closed, so whatever the operation opens comes up on its own.
    connect(alert.box, &QDialog::finished, this,
            [this, box = alert.box, proceed = alert.proceed, onProceed] {
                // Compares the button itself, since closing by the back button or Escape also
                // emits finished.
                if (box->clickedButton() == proceed) (this->*onProceed)();
            });
    return alert;
}

// The operation given here serves the case with nothing to lose; otherwise open() returns at once,
// and the alert's own finished handler runs the operation later.
void MainMenuView::runOrConfirm(const Alert& alert, void (MainMenuView::*operation)()) {
    // Read at the click, so a change not yet redrawn is never lost without asking.
    if (gameManager_.gameState().unsavable())
        (this->*operation)();
    else
        alert.box->open();
}

// Never waits for the answer: it opens the alert and refuses this close. If the user continues,
// quitGame() sets quitConfirmed_, and the next close attempt passes at the first test.
bool MainMenuView::mayCloseWindow() {
    const GameState& state = gameManager_.gameState();
    if (quitConfirmed_ || !state.isPlaying() || state.unsavable()) return true;
    quitAlert_.box->open();
    return false;
}

// Reads only the state it is given, not the manager's, because the window also passes in a
// temporary state to measure the menu at its tallest.
void MainMenuView::refresh(const GameState& state) {
    const bool playing = state.isPlaying();
    const bool saved = state.unsavable();
    // Hide before showing: a widget shown while the others still stand makes the layout ask
    // for the larger column at once, and the window grows for good.
    const std::array<std::pair<QWidget*, bool>, 5> shown{{
        {saved_, playing && saved},
        {quickSave_, playing && !saved},
        {quickSaveGap_, playing && !saved},
        {saveAs_, playing && !saved},
        {saveGroupGap_, playing},
    }};
    // When a saved game changes, the first pass removes the saved button before the second brings
    // in quick save, its gap and save-as. With no game in play, all five stay hidden.
    for (const auto& [widget, visible] : shown)
        if (!visible) widget->setVisible(false);
    for (const auto& [widget, visible] : shown)
        if (visible) widget->setVisible(true);
    // Quick save writes to the current file, so without one it is visible but disabled. That is
    // the case after newGame(), which clears withFile.
    quickSave_->setEnabled(state.withFile());
}

void MainMenuView::newGame() {
    gameManager_.initializeChessBoard();
    GameState& state = gameManager_.gameState();
    // A fresh game counts as unsaved from the start, so replacing it or quitting asks first.
    state.setIsPlaying(true);
    state.setUnsavable(false);
    state.setWithFile(false);
    state.setBlackRound(true);
}

void MainMenuView::quickSave() {
    GameState& state = gameManager_.gameState();
    // Marked as saved only when the write succeeds; after a failure the save buttons stay and the
    // alerts still protect the game.
    if (gameManager_.saveChessBoardToJSON(state.currentUrl())) state.setUnsavable(true);
}

void MainMenuView::saveGame() {
    gameManager_.saveGame();
}

void MainMenuView::loadGame() {
    gameManager_.loadGame();
}

void MainMenuView::quitGame() {
    // Quitting closes the window, which must not ask again what the user has just answered.
    quitConfirmed_ = true;
    QCoreApplication::quit();
}

}  // namespace vorlan::ui
