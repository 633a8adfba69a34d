#include "RightView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>

#include "DesktopControls.h"
#include "ParameterSettingsView.h"
#include "Style.h"
#include "SymbolLabel.h"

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

QHBoxLayout* insetRow(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(style::kPadding, 0, style::kPadding, 0);
    layout->setSpacing(style::kSpacing);
    return layout;
}

struct FactorAccessors {
    double (GameState::*get)() const;
    void (GameState::*set)(double);
};

// A side's four factors in the panel's order: control, safety, surround, center.
const std::array<FactorAccessors, 4>& factorAccessors(bool black) {
    static const std::array<FactorAccessors, 4> blacks{{
        {&GameState::blackControlFactor, &GameState::setBlackControlFactor},
        {&GameState::blackSafetyFactor, &GameState::setBlackSafetyFactor},
        {&GameState::blackSurroundFactor, &GameState::setBlackSurroundFactor},
        {&GameState::blackCenterFactor, &GameState::setBlackCenterFactor},
    }};
    static const std::array<FactorAccessors, 4> whites{{
        {&GameState::whiteControlFactor, &GameState::setWhiteControlFactor},
        {&GameState::whiteSafetyFactor, &GameState::setWhiteSafetyFactor},
        {&GameState::whiteSurroundFactor, &GameState::setWhiteSurroundFactor},
        {&GameState::whiteCenterFactor, &GameState::setWhiteCenterFactor},
    }};
    return black ? blacks : whites;
}

DoubleBinding bindFactor(const std::shared_ptr<GameState>& state, FactorAccessors factor) {
    return {[state, get = factor.get] { return ((*state).*get)(); },
            [state, set = factor.set](double value) { ((*state).*set)(value); }};
}

}  // namespace

const QStringList& RightView::options() {
    static const QStringList names{QString::fromStdString(kRandomStrategy),
                                   QString::fromStdString(kMonteCarloStrategy)};
    return names;
}

RightView::RightView(std::shared_ptr<GameState> gameState, GameManager gameManager, QWidget* parent)
    : QWidget(parent), gameState_(std::move(gameState)), gameManager_(std::move(gameManager)) {
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::kSpacing);
    column->addWidget(style::gap(5, this));
    placeholderPage_ = makePlaceholderPage();
    playingPage_ = makePlayingPage();
    column->addWidget(placeholderPage_, 1);
    column->addWidget(playingPage_, 1);
    refresh();
}

QWidget* RightView::makePlaceholderPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The caption's inset on all four edges; a label's own contents margins do not survive
    // its polish.
    layout->setContentsMargins(style::kPadding, style::kPadding, style::kPadding, 0);
    layout->setSpacing(0);
    placeholder_ = style::label(QString::fromUtf8("开始游戏以展示自动操作选项……"),
                                style::text(25, QFont::Medium), style::secondary(), page);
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
    layout->addWidget(header_);

    scrollArea_ = new QScrollArea(page);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setWidget(makeScrollContent());
    layout->addWidget(scrollArea_, 1);
    return page;
}

QWidget* RightView::makeHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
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
    title->addWidget(style::label(QString::fromUtf8("自动下棋控制面板"), style::text(25),
                                  style::primary(), header));
    layout->addLayout(title);
    layout->setAlignment(title, Qt::AlignHCenter);
    layout->addWidget(insetDivider(header));
    return header;
}

QWidget* RightView::makeScrollContent() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::kSpacing);
    buildSide(black_, true, content);
    layout->addWidget(insetDivider(content));
    buildSide(white_, false, content);
    layout->addStretch(1);
    return content;
}

void RightView::buildSide(Side& side, bool black, QWidget* parent) {
    auto* layout = static_cast<QVBoxLayout*>(parent->layout());
    layout->addWidget(makeSwitchRow(side, black, parent), 0, Qt::AlignHCenter);
    layout->addWidget(makeStrategyRow(side, black, parent));
    layout->addWidget(makePanel(side, black, parent));
}

QWidget* RightView::makeSwitchRow(Side& side, bool black, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = insetRow(row);
    const QString label = QString::fromUtf8(black ? "黑方自动下棋" : "白方自动下棋");
    layout->addWidget(new SymbolLabel(
        black ? QStringLiteral("command.circle.fill") : QStringLiteral("command.circle"),
        kRowIconSize, style::primary(), row));
    side.toggle = new QCheckBox(label, row);
    side.toggle->setAccessibleName(label);
    layout->addWidget(side.toggle);
    void (GameState::*set)(bool) =
        black ? &GameState::setBlackAutoOperate : &GameState::setWhiteAutoOperate;
    // The switch's own change handler: it runs after the new value is stored, once per change,
    // however busy the window is. A refresh only shows values (its signals are blocked).
    connect(side.toggle, &QCheckBox::toggled, this,
            [state = gameState_, manager = gameManager_, set, black](bool on) {
                ((*state).*set)(on);
                if (on && state->blackRound() == black) manager.autoOperate(black);
            });
    return row;
}

QWidget* RightView::makeStrategyRow(Side& side, bool black, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = insetRow(row);
    layout->addWidget(
        new SymbolLabel(black ? QStringLiteral("gear.circle.fill") : QStringLiteral("gear.circle"),
                        black ? kRowIconSize : style::kDefaultSymbolSize, style::primary(), row));

    // The picker is its label and its pop-up together, at most 250 wide.
    auto* picker = new QWidget(row);
    picker->setMaximumWidth(kPickerMaxWidth);
    auto* pickerLayout = new QHBoxLayout(picker);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(style::kSpacing);
    const QString label = QString::fromUtf8("自动下棋策略");
    side.pickerLabel = new QLabel(label, picker);
    side.pickerLabel->setAccessibleName(label);
    side.picker = new QComboBox(picker);
    side.picker->addItems(options());
    side.picker->setAccessibleName(label);
    side.picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    takeWheelOnlyWithFocus(side.picker);
    side.pickerLabel->setBuddy(side.picker);
    pickerLayout->addWidget(side.pickerLabel);
    pickerLayout->addWidget(side.picker, 1);
    layout->addWidget(picker, 1);

    void (GameState::*set)(std::string) =
        black ? &GameState::setBlackStrategy : &GameState::setWhiteStrategy;
    connect(side.picker, &QComboBox::activated, this,
            [state = gameState_, set, combo = side.picker](int index) {
                ((*state).*set)(combo->itemText(index).toStdString());
            });
    return row;
}

QWidget* RightView::makePanel(Side& side, bool black, QWidget* parent) {
    side.panelHolder = new QWidget(parent);
    auto* layout = insetRow(side.panelHolder);
    const auto& factors = factorAccessors(black);
    side.panel = new ParameterSettingsView(
        bindFactor(gameState_, factors[0]), bindFactor(gameState_, factors[1]),
        bindFactor(gameState_, factors[2]), bindFactor(gameState_, factors[3]), black,
        side.panelHolder);
    layout->addWidget(side.panel);
    return side.panelHolder;
}

void RightView::refresh() {
    const bool playing = gameState_->isPlaying();
    placeholderPage_->setVisible(!playing);
    playingPage_->setVisible(playing);
    if (!playing) return;
    refreshSide(black_, true);
    refreshSide(white_, false);
}

void RightView::refreshSide(Side& side, bool black) {
    const GameState& state = *gameState_;
    const bool enabled = !state.isGameOver();
    const bool on = black ? state.blackAutoOperate() : state.whiteAutoOperate();
    const std::string strategy = black ? state.blackStrategy() : state.whiteStrategy();
    {
        const QSignalBlocker toggleBlocker(side.toggle);
        const QSignalBlocker pickerBlocker(side.picker);
        side.toggle->setChecked(on);
        side.picker->setCurrentIndex(
            static_cast<int>(options().indexOf(QString::fromStdString(strategy))));
    }
    side.toggle->setEnabled(enabled);
    side.pickerLabel->setEnabled(enabled);
    side.picker->setEnabled(enabled);
    side.panelHolder->setVisible(enabled && strategy == kMonteCarloStrategy);
    side.panel->refresh();
}

}  // namespace vorlan::ui
