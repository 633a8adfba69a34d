#include "ContentView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ChessBoardView.h"
#include "MainMenuView.h"
#include "RightView.h"
#include "SidebarView.h"
#include "Style.h"

namespace vorlan::ui {

const QString ContentView::kWindowCaption = QStringLiteral("Amazon棋");

namespace {
// A 1 px gray line with the default padding on all four edges.
QWidget* paddedVerticalLine(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(style::kPadding, style::kPadding, style::kPadding, style::kPadding);
    layout->addWidget(style::makeLine(Qt::Vertical, style::gray(0.3), holder));
    return holder;
}

// Activates the layouts of widget and of everything shown inside it, deepest first, so that each
// layout reads sizes its children have already taken in.
void settleLayouts(QWidget* widget) {
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !child->isWindow() && !child->isHidden()) settleLayouts(child);
    }
    if (QLayout* own = widget->layout()) own->activate();
}
}  // namespace

ContentView::ContentView(std::shared_ptr<GameState> gameState, QWidget* parent)
    : QWidget(parent), gameState_(std::move(gameState)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The window grows with its content and never gets smaller than it.
    row->setSizeConstraint(QLayout::SetMinimumSize);

    auto* leftColumn = new QWidget(this);
    leftColumn->setFixedWidth(320);
    auto* left = new QVBoxLayout(leftColumn);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(style::kSpacing);
    sidebar_ = new SidebarView(leftColumn);
    menu_ = new MainMenuView(gameManager(), leftColumn);
    left->addWidget(sidebar_, 1);
    left->addWidget(style::makeLine(Qt::Horizontal, style::gray(0.3), leftColumn));
    left->addWidget(menu_);

    board_ = new ChessBoardView(
        [state = gameState_](Int r, Int c) { GameManager(state).handleSquareTap(r, c); }, this);
    right_ = new RightView(gameManager(), this);

    // Named for screen readers' trees and for whoever inspects the window.
    sidebar_->setObjectName(QStringLiteral("sidebar"));
    menu_->setObjectName(QStringLiteral("menu"));
    board_->setObjectName(QStringLiteral("board"));
    right_->setObjectName(QStringLiteral("right"));

    row->addWidget(leftColumn);
    row->addWidget(paddedVerticalLine(this));
    row->addWidget(board_, 0, Qt::AlignVCenter);
    row->addWidget(paddedVerticalLine(this));
    row->addWidget(right_);

    subscription_ = gameState_->subscribe([this] { scheduleRefresh(); });
    // The views show nothing of their own until they are handed the state, here and then in
    // every queued refresh.
    refresh();
}

ContentView::~ContentView() = default;

void ContentView::scheduleRefresh() {
    // The state has not stored the new value yet: only note that a refresh is due.
    if (refreshPending_) return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void ContentView::refresh() {
    refreshPending_ = false;
    showValues(*gameState_);
}

void ContentView::takeTheSizeOfAGameInPlay() {
    // A game's panels are taller than the placeholders, so a window made for the placeholders
    // would grow by itself at the first new game or load. The views are shown a game in play,
    // the window takes its size, and then they are handed the real state again.
    GameState inPlay;
    inPlay.setIsPlaying(true);
    inPlay.setUnsavable(false);  // the menu's longest state: quick save and save-as both shown
    showValues(inPlay);
    resize(minimumSizeHint());
    showValues(*gameState_);
}

void ContentView::showValues(const GameState& state) {
    // The window takes its minimum size once, from what ends up on screen. A widget being shown
    // activates the layouts above it at once, but a shrink or a hide climbs through posted
    // requests, a level at a time: left to Qt, a new game after a long path would size the
    // window for the six-line file row and the save buttons together, and it keeps that size.
    QLayout* row = layout();
    row->setEnabled(false);
    sidebar_->refresh(state);
    menu_->refresh(state);
    board_->refresh(state);
    right_->refresh(state);
    row->setEnabled(true);
    settleLayouts(this);
}

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!sizedForPlay_) {
        sizedForPlay_ = true;
        // Measured once shown, on its screen (sizes taken before differ by a pixel). A game
        // already in play has its panels shown and needs nothing more.
        if (!gameState_->isPlaying()) takeTheSizeOfAGameInPlay();
    }
    applyWindowCaption();
}

void ContentView::closeEvent(QCloseEvent* event) {
    if (menu_->mayCloseWindow())
        event->accept();
    else
        event->ignore();
}

void ContentView::applyWindowCaption() {
    if (QWidget* top = window()) top->setWindowTitle(kWindowCaption);
}

}  // namespace vorlan::ui
