#include "ParameterSliderView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "DesktopControls.h"
#include "Style.h"

namespace vorlan::ui {

ParameterSliderView::ParameterSliderView(GameManager gameManager, SideProperty<double> value,
                                         const QString& title, const QString& description,
                                         double lower, double upper, double step, QWidget* parent)
    : QWidget(parent),
      gameManager_(std::move(gameManager)),
      value_(value),
      lower_(lower),
      upper_(upper),
      step_(step) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(style::kSpacing);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(style::kSpacing);
    title_ = style::label(title, style::headline(), style::primary(), this);
    title_->setObjectName(QStringLiteral("title"));
    valueText_ = style::label(QString(), style::headline(), style::blue(), this);
    valueText_->setObjectName(QStringLiteral("value"));
    valueText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleRow->addWidget(title_);
    titleRow->addStretch(1);
    titleRow->addWidget(valueText_);
    column->addLayout(titleRow);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("slider"));
    slider_->setRange(0, positionFor(upper_));
    slider_->setAccessibleName(title);
    QPalette accent = slider_->palette();
    accent.setColor(QPalette::Highlight, style::blue());
    slider_->setPalette(accent);
    jumpToClickedPoint(slider_);
    takeWheelOnlyWithFocus(slider_);
    column->addWidget(slider_);

    description_ = style::label(description, style::caption(), style::secondary(), this);
    description_->setObjectName(QStringLiteral("description"));
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(description_);

    // A refresh moves the handle under a signal blocker, so only the user's moves get here.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int position) { write(valueAt(position)); });
    // A stored value outside the range shows at the nearer end; pressing the handle, or a key
    // or click that leaves the handle where it is, moves no position, so it writes the value
    // shown here instead.
    connect(slider_, &QSlider::sliderPressed, this, [this] { writeShownIfOutOfRange(); });
    connect(slider_, &QSlider::actionTriggered, this, [this] {
        if (slider_->sliderPosition() == slider_->value()) writeShownIfOutOfRange();
    });
}

void ParameterSliderView::refresh(const GameState& state) {
    const double value = value_(state);
    const QString text = formatted(value);
    valueText_->setText(text);
    valueText_->setAccessibleName(text);
    slider_->setAccessibleDescription(text);
    // The handle shows an out-of-range value at the nearer end; the value itself stays.
    const int position = std::clamp(positionFor(value), slider_->minimum(), slider_->maximum());
    if (slider_->value() != position) {
        const QSignalBlocker blocker(slider_);
        slider_->setValue(position);
    }
}

void ParameterSliderView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Not every container asks for height-for-width (a window does not); a minimum height keeps
    // the wrapped description whole in any of them.
    const int needed = description_->heightForWidth(description_->width());
    if (description_->minimumHeight() != needed) description_->setMinimumHeight(needed);
}

void ParameterSliderView::write(double value) {
    value_.write(gameManager_.gameState(), value);
}

void ParameterSliderView::writeShownIfOutOfRange() {
    // Read at the touch, as a value not yet redrawn must not be lost.
    const double stored = value_(gameManager_.gameState());
    if (stored >= lower_ && stored <= upper_) return;
    write(valueAt(slider_->sliderPosition()));
}

QString ParameterSliderView::formatted(double value) {
    return QString::asprintf("%.1f", value);
}

int ParameterSliderView::positionFor(double value) const {
    return static_cast<int>(std::lround((value - lower_) / step_));
}

double ParameterSliderView::valueAt(int position) const {
    return lower_ + position * step_;
}

}  // namespace vorlan::ui
