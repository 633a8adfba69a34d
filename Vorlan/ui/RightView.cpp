/*
 * Builds a fixed-width column with two pages, a placeholder and the playing page, and shows one of
 * them depending on whether a game is being played. The constructor creates all controls once, and
 * buildSide fills one entry of sides_ for each side. After that data runs in two directions:
 * refresh copies the state into the controls, while the handlers connected here write the user's
 * changes to the state through the manager. Signal blocking in refreshSide keeps the first
 * direction from setting off the second.
 */
#include "RightView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "DesktopControls.h"
#include "ParameterSettingsView.h"
#include "SideLook.h"
#include "Style.h"
#include "SymbolLabel.h"
#include "Text.h"

namespace vorlan::ui {

namespace {

constexpr int kWidth = 280;
constexpr int kPickerMaxWidth = 250;
constexpr int kRowIconSize = 15;

// A divider with the default inset on the leading and trailing edges only.
QWidget* insetDivider(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(style::kPadding, 0, style::kPadding, 0);
    layout->addWidget(style::makeLine(Qt::Horizontal, style::gray(0.3), holder));
    return holder;
}

// The layout's constructor installs it on the row, which then owns it; callers only add their
// widgets to the returned pointer.
QHBoxLayout* insetRow(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(style::kPadding, 0, style::kPadding, 0);
    layout->setSpacing(style::kSpacing);
    return layout;
}

}  // namespace

// The position in this list is also the picker's index: makeStrategyRow fills the picker from it
// and refreshSide looks the stored name up in it, so both must keep using the same list.
const QStringList& RightView::options() {
    static const QStringList names{qt(kRandomStrategy), qt(kMonteCarloStrategy)};
    return names;
}

RightView::RightView(GameManager gameManager, QWidget* parent)
    : QWidget(parent), gameManager_(std::move(gameManager)) {
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::kSpacing);
    column->addWidget(style::gap(5, this));
    placeholderPage_ = makePlaceholderPage();
    playingPage_ = makePlayingPage();
    // Both pages sit in the same column with the same stretch. A hidden widget takes no room in a
    // Qt layout, so the visible page gets the full remaining height.
    column->addWidget(placeholderPage_, 1);
    column->addWidget(playingPage_, 1);
}

QWidget* RightView::makePlaceholderPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The caption's inset on all four edges; a label's own contents margins do not survive
    // its polish.
    layout->setContentsMargins(style::kPadding, style::kPadding, style::kPadding, 0);
    layout->setSpacing(0);
    placeholder_ = style::label(QStringLiteral("开始游戏以展示自动操作选项……"),
                                style::text(25, QFont::Medium), style::secondary(), page);
    placeholder_->setObjectName(QStringLiteral("placeholder"));
    placeholder_->setWordWrap(true);
    placeholder_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(placeholder_);
    layout->addStretch(1);
    return page;
}

QWidget* RightView::makePlayingPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::kSpacing);
    header_ = makeHeader(page);
    header_->setObjectName(QStringLiteral("header"));
    layout->addWidget(header_);

    scrollArea_ = new QScrollArea(page);
    scrollArea_->setObjectName(QStringLiteral("scrollArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always present keeps the content's width the same when a factor panel appears
    // or goes and the content's height changes.
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The content follows the viewport's width, which matters as there is no horizontal bar to
    // reach anything cut off. It can still grow taller than the viewport and scroll.
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setWidget(makeScrollContent());
    layout->addWidget(scrollArea_, 1);
    return page;
}

QWidget* RightView::makeHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    // A plain child widget does not fill its background by itself; without this the Window colour
    // set below would not be painted.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, style::windowBackground());
    header->setPalette(palette);

    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 12, 0, 0);
    title->setSpacing(style::kSpacing);
    title->addWidget(new SymbolLabel(QStringLiteral("command"), 25, style::primary(), header));
    title->addWidget(style::label(QStringLiteral("自动下棋控制面板"), style::text(25),
                                  style::primary(), header));
    layout->addLayout(title);
    layout->setAlignment(title, Qt::AlignHCenter);
    layout->addWidget(insetDivider(header));
    return header;
}

QWidget* RightView::makeScrollContent() {
    // Made without a parent because QScrollArea::setWidget takes ownership of it in
    // makePlayingPage.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::kSpacing);
    // Entry i of sides_ belongs to entry i of kSides, and refresh relies on the same pairing. The
    // divider goes before every side but the first, so none stands at the top or the bottom.
    for (std::size_t i = 0; i < kSides.size(); ++i) {
        if (i > 0) layout->addWidget(insetDivider(content));
        buildSide(sides_[i], *kSides[i], content);
    }
    layout->addStretch(1);
    return content;
}

void RightView::buildSide(SideControls& controls, const Side& side, QWidget* parent) {
    // The cast is unchecked: the parent must already have a QVBoxLayout, which makeScrollContent
    // installs before it calls this.
    auto* layout = static_cast<QVBoxLayout*>(parent->layout());
    layout->addWidget(makeSwitchRow(controls, side, parent), 0, Qt::AlignHCenter);
    layout->addWidget(makeStrategyRow(controls, side, parent));
    layout->addWidget(makePanel(controls, side, parent));
}

QWidget* RightView::makeSwitchRow(SideControls& controls, const Side& side, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = insetRow(row);
    const SideLook& look = lookOf(side.black);
    layout->addWidget(new SymbolLabel(look.autoOperateSymbol, kRowIconSize, style::primary(), row));
    controls.toggle = new QCheckBox(look.autoOperateLabel, row);
    controls.toggle->setAccessibleName(look.autoOperateLabel);
    controls.toggle->setObjectName(qt(side.name) + QStringLiteral("AutoOperate"));
    layout->addWidget(controls.toggle);
    // The switch's own change handler: it runs after the new value is stored, once per change,
    // however busy the window is. A refresh only shows values (its signals are blocked).
    connect(controls.toggle, &QCheckBox::toggled, this, [manager = gameManager_, &side](bool on) {
        // The handler keeps its own copy of the manager but only a reference to the side, so the
        // side objects behind kSides must outlive this view.
        GameState& state = manager.gameState();
        side.autoOperate.write(state, on);
        // Switching on during this side's own turn starts its move at once, with the flag already
        // written. If black is switched on while blackRound() is false, only the flag is stored.
        // Switching off never calls autoOperate.
        if (on && state.blackRound() == side.black) manager.autoOperate(side.black);
    });
    return row;
}

QWidget* RightView::makeStrategyRow(SideControls& controls, const Side& side, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = insetRow(row);
    const SideLook& look = lookOf(side.black);
    layout->addWidget(
        new SymbolLabel(look.strategySymbol, look.strategySymbolSize, style::primary(), row));

    // The picker is its label and its pop-up together, at most 250 wide.
    auto* picker = new QWidget(row);
    picker->setMaximumWidth(kPickerMaxWidth);
    auto* pickerLayout = new QHBoxLayout(picker);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(style::kSpacing);
    const QString label = QStringLiteral("自动下棋策略");
    controls.pickerLabel = style::label(label, style::text(13), style::primary(), picker);
    controls.picker = new QComboBox(picker);
    controls.picker->addItems(options());
    controls.picker->setAccessibleName(label);
    controls.picker->setObjectName(qt(side.name) + QStringLiteral("Strategy"));
    controls.picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    takeWheelOnlyWithFocus(controls.picker);
    controls.pickerLabel->setBuddy(controls.picker);
    pickerLayout->addWidget(controls.pickerLabel);
    pickerLayout->addWidget(controls.picker, 1);
    layout->addWidget(picker, 1);

    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, and also
    // when the current item is chosen again; that merely writes the same name once more.
    connect(controls.picker, &QComboBox::activated, this,
            [manager = gameManager_, &side, combo = controls.picker](int index) {
                side.strategy.write(manager.gameState(), combo->itemText(index).toStdString());
            });
    return row;
}

QWidget* RightView::makePanel(SideControls& controls, const Side& side, QWidget* parent) {
    // The holder carries the side insets, so hiding it removes the panel together with its margins
    // and leaves no empty row.
    controls.panelHolder = new QWidget(parent);
    auto* layout = insetRow(controls.panelHolder);
    controls.panel = new ParameterSettingsView(side, gameManager_, controls.panelHolder);
    controls.panel->setObjectName(qt(side.name) + QStringLiteral("Factors"));
    layout->addWidget(controls.panel);
    return controls.panelHolder;
}

void RightView::refresh(const GameState& state) {
    const bool playing = state.isPlaying();
    style::showOneOf(playing, playingPage_, placeholderPage_);
    // Outside a game the side controls are hidden and keep their last values; the next refresh
    // during play updates them before they matter again.
    if (!playing) return;
    for (std::size_t i = 0; i < kSides.size(); ++i) refreshSide(state, sides_[i], *kSides[i]);
}

void RightView::refreshSide(const GameState& state, SideControls& controls, const Side& side) {
    const bool enabled = !state.isGameOver();
    const std::string strategy = side.strategy(state);
    {
        // Without the blocker, setChecked with a changed value would emit toggled, and the handler
        // would write the state and might start a move merely because the view was redrawn.
        const QSignalBlocker toggleBlocker(controls.toggle);
        const QSignalBlocker pickerBlocker(controls.picker);
        controls.toggle->setChecked(side.autoOperate(state));
        // A stored name that is not in options() gives index -1, which leaves the picker with no
        // selection. Nothing is written, so the stored name stays as it is.
        controls.picker->setCurrentIndex(static_cast<int>(options().indexOf(qt(strategy))));
    }
    controls.toggle->setEnabled(enabled);
    controls.pickerLabel->setEnabled(enabled);
    controls.picker->setEnabled(enabled);
    // The factors show only for the Monte Carlo strategy in a game that is not over. When the game
    // ends the panel disappears even though the strategy is unchanged, while the switch and picker
    // stay visible but disabled.
    controls.panelHolder->setVisible(enabled && strategy == kMonteCarloStrategy);
    // Refreshed even while hidden, so the sliders already hold the stored values when the holder
    // is next shown.
    controls.panel->refresh(state);
}

}  // namespace vorlan::ui
