/*
 * Builds one slider per evaluation factor from a table and a row of preset buttons, all writing to
 * the same side's properties in the game state. Sliders and presets do not talk to each other: a
 * preset writes the state, and the sliders follow when refresh() is next called. The slider table,
 * the presets, the side's factors and kFactors are matched by index, so a change of order in one
 * must be made in all.
 */
#include "ParameterSettingsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "SideLook.h"
#include "Style.h"
#include "SymbolLabel.h"
#include "Text.h"

namespace vorlan::ui {

namespace {

// The range and step fix the slider's whole-number positions: 1 to 10 by 0.1 gives 0 to 90, and 5
// to 100 by 0.5 gives 0 to 190.
struct SliderRow {
    QString title;
    QString description;
    double lower;
    double upper;
    double step;
};

// In kFactors order.
const std::array<SliderRow, 4>& sliderRows() {
    static const std::array<SliderRow, 4> rows{{
        {QStringLiteral("控制分数倍率"), QStringLiteral("调高使算法更重视可用移动数目"), 1.0, 10.0,
         0.1},
        {QStringLiteral("安全分数倍率"), QStringLiteral("调高使算法更重视不被困住"), 1.0, 10.0,
         0.1},
        {QStringLiteral("包围惩罚系数"), QStringLiteral("棋子被完全包围时的惩罚值"), 5.0, 100.0,
         0.5},
        {QStringLiteral("中心分数倍率"), QStringLiteral("调高使算法更重视占领棋盘中心"), 1.0, 10.0,
         0.1},
    }};
    return rows;
}

struct Preset {
    QString label;
    // In kFactors order; deliberately not clamped to the sliders' ranges.
    std::array<double, 4> factors;
};

// A factor of 0.6 lies below its slider's lower end of 1.0: the slider works out position -4,
// shows the handle at 0 and prints 0.6. The state keeps 0.6 until the user touches that slider,
// which then writes 1.0.
const std::array<Preset, 3>& presets() {
    static const std::array<Preset, 3> all{{
        {QStringLiteral("均衡型"), {1.0, 1.0, 10.0, 1.0}},
        {QStringLiteral("进攻型"), {1.6, 0.6, 6.0, 1.6}},
        {QStringLiteral("防守型"), {0.6, 1.6, 16.0, 0.6}},
    }};
    return all;
}

constexpr int kCornerRadius = 12;
// Room on each side of a preset's label: the platform's minimum push-button width would not let
// three of them stand side by side in the 280 px column.
constexpr int kPresetPadding = 12;

}  // namespace

// The side is kept by reference, so it has to outlive this view.
ParameterSettingsView::ParameterSettingsView(const Side& side, GameManager gameManager,
                                             QWidget* parent)
    : QWidget(parent), side_(side), gameManager_(std::move(gameManager)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(style::kPadding, style::kPadding, style::kPadding, style::kPadding);
    column->setSpacing(16);
    column->addWidget(makeHeadingRow(), 0, Qt::AlignLeft);
    for (std::size_t i = 0; i < kFactors.size(); ++i) {
        const SliderRow& row = sliderRows()[i];
        sliders_[i] =
            new ParameterSliderView(gameManager_, side_.factors[i], row.title, row.description,
                                    row.lower, row.upper, row.step, this);
        // Named after the side and the factor, which tells the sliders of the two sides apart.
        sliders_[i]->setObjectName(qt(side_.factorName(kFactors[i])));
        column->addWidget(sliders_[i]);
    }
    column->addWidget(makePresetRow(), 0, Qt::AlignLeft);
}

QWidget* ParameterSettingsView::makeHeadingRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(style::kSpacing);
    auto* icon = new SymbolLabel(lookOf(side_.black).factorsSymbol, 16, style::primary(), row);
    icon->setObjectName(QStringLiteral("headingIcon"));
    QLabel* heading = style::label(qt(side_.text) + QStringLiteral("蒙特卡洛参数"),
                                   style::headline(), style::primary(), row);
    heading->setObjectName(QStringLiteral("heading"));
    layout->addWidget(icon);
    layout->addWidget(heading);
    return row;
}

QWidget* ParameterSettingsView::makePresetRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(12);
    for (const Preset& preset : presets()) {
        auto* button = new QPushButton(preset.label, row);
        button->setFont(style::caption());
        // Measured after setFont(), or the width would fit the default font: a label 36 wide gives
        // a button of 36 + 24 = 60.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(preset.label) +
                              2 * kPresetPadding);
        button->setAccessibleName(preset.label);
        connect(button, &QPushButton::clicked, this,
                [this, factors = preset.factors] { applyPreset(factors); });
        layout->addWidget(button);
    }
    return row;
}

void ParameterSettingsView::applyPreset(const std::array<double, 4>& factors) {
    // One write per factor, in order, each with its own notification.
    GameState& state = gameManager_.gameState();
    // Writes straight to the state, past the sliders, which is how values outside their ranges get
    // stored unchanged.
    for (std::size_t i = 0; i < factors.size(); ++i) side_.factors[i].write(state, factors[i]);
}

void ParameterSettingsView::refresh(const GameState& state) {
    // Each slider moves its handle with signals blocked, so showing a value never writes it back
    // rounded or clamped.
    for (ParameterSliderView* slider : sliders_) slider->refresh(state);
}

void ParameterSettingsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    // The area outside the rounded corners is left unpainted, so the parent's background shows
    // there; the child widgets are drawn on top afterwards.
    painter.fillPath(box, style::gray(0.05));
}

}  // namespace vorlan::ui
