#include "ParameterSettingsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "Style.h"
#include "SymbolLabel.h"

namespace vorlan::ui {

namespace {

struct SliderRow {
    const char* title;
    const char* description;
    double lower;
    double upper;
    double step;
};

constexpr std::array<SliderRow, 4> kSliders{{
    {"控制分数倍率", "调高使算法更重视可用移动数目", 1.0, 10.0, 0.1},
    {"安全分数倍率", "调高使算法更重视不被困住", 1.0, 10.0, 0.1},
    {"包围惩罚系数", "棋子被完全包围时的惩罚值", 5.0, 100.0, 0.5},
    {"中心分数倍率", "调高使算法更重视占领棋盘中心", 1.0, 10.0, 0.1},
}};

struct Preset {
    const char* label;
    // Control, safety, surround, center; deliberately not clamped to the sliders' ranges.
    std::array<double, 4> factors;
};

constexpr std::array<Preset, 3> kPresets{{
    {"均衡型", {1.0, 1.0, 10.0, 1.0}},
    {"进攻型", {1.6, 0.6, 6.0, 1.6}},
    {"防守型", {0.6, 1.6, 16.0, 0.6}},
}};

constexpr int kCornerRadius = 12;
// Room on each side of a preset's label: the platform's minimum push-button width would not let
// three of them stand side by side in the 280 px column.
constexpr int kPresetPadding = 12;

}  // namespace

ParameterSettingsView::ParameterSettingsView(DoubleBinding controlFactor,
                                             DoubleBinding safetyFactor,
                                             DoubleBinding surroundFactor,
                                             DoubleBinding centerFactor, bool isBlack,
                                             QWidget* parent)
    : QWidget(parent),
      isBlack_(isBlack),
      factors_{std::move(controlFactor), std::move(safetyFactor), std::move(surroundFactor),
               std::move(centerFactor)} {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(style::kPadding, style::kPadding, style::kPadding, style::kPadding);
    column->setSpacing(16);
    column->addWidget(makeHeadingRow(), 0, Qt::AlignLeft);
    for (std::size_t i = 0; i < kSliders.size(); ++i) {
        const SliderRow& row = kSliders[i];
        sliders_[i] = new ParameterSliderView(factors_[i], QString::fromUtf8(row.title),
                                              QString::fromUtf8(row.description), row.lower,
                                              row.upper, row.step, this);
        column->addWidget(sliders_[i]);
    }
    column->addWidget(makePresetRow(), 0, Qt::AlignLeft);
}

QWidget* ParameterSettingsView::makeHeadingRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(style::kSpacing);
    headingIcon_ =
        new SymbolLabel(isBlack_ ? QStringLiteral("arrowshape.left.arrowshape.right.fill")
                                 : QStringLiteral("arrowshape.left.arrowshape.right"),
                        16, style::primary(), row);
    const QString text =
        QString::fromUtf8(isBlack_ ? "黑方" : "白方") + QString::fromUtf8("蒙特卡洛参数");
    heading_ = new QLabel(text, row);
    heading_->setFont(style::headline());
    heading_->setAccessibleName(text);
    layout->addWidget(headingIcon_);
    layout->addWidget(heading_);
    return row;
}

QWidget* ParameterSettingsView::makePresetRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(12);
    for (std::size_t i = 0; i < kPresets.size(); ++i) {
        const Preset& preset = kPresets[i];
        const QString label = QString::fromUtf8(preset.label);
        presets_[i] = new QPushButton(label, row);
        presets_[i]->setFont(style::caption());
        presets_[i]->setFixedWidth(presets_[i]->fontMetrics().horizontalAdvance(label) +
                                   2 * kPresetPadding);
        presets_[i]->setAccessibleName(label);
        connect(presets_[i], &QPushButton::clicked, this,
                [this, factors = preset.factors] { applyPreset(factors); });
        layout->addWidget(presets_[i]);
    }
    return row;
}

void ParameterSettingsView::applyPreset(const std::array<double, 4>& factors) {
    // One write per factor, in order, each with its own notification.
    for (std::size_t i = 0; i < factors.size(); ++i) factors_[i].set(factors[i]);
}

void ParameterSettingsView::refresh() {
    for (ParameterSliderView* slider : sliders_) slider->refresh();
}

void ParameterSettingsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(box, style::gray(0.05));
}

}  // namespace vorlan::ui
