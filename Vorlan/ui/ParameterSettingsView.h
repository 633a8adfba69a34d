#pragma once

#include <QWidget>
#include <array>

#include "ParameterSliderView.h"

class QLabel;
class QPushButton;

namespace vorlan::ui {

class SymbolLabel;

// One side's Monte Carlo evaluation factors in a rounded, lightly tinted box: a heading, a
// slider for each factor and three presets that set all four at once.
class ParameterSettingsView : public QWidget {
  public:
    ParameterSettingsView(DoubleBinding controlFactor, DoubleBinding safetyFactor,
                          DoubleBinding surroundFactor, DoubleBinding centerFactor, bool isBlack,
                          QWidget* parent = nullptr);

    void refresh();

    bool isBlack() const { return isBlack_; }
    SymbolLabel* headingIcon() const { return headingIcon_; }
    QLabel* headingLabel() const { return heading_; }
    // In the order control, safety, surround, center.
    ParameterSliderView* sliderView(int index) const { return sliders_.at(index); }
    // "均衡型", "进攻型", "防守型".
    QPushButton* presetButton(int index) const { return presets_.at(index); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* makeHeadingRow();
    QWidget* makePresetRow();
    void applyPreset(const std::array<double, 4>& factors);

    bool isBlack_;
    std::array<DoubleBinding, 4> factors_;
    SymbolLabel* headingIcon_ = nullptr;
    QLabel* heading_ = nullptr;
    std::array<ParameterSliderView*, 4> sliders_{};
    std::array<QPushButton*, 3> presets_{};
};

}  // namespace vorlan::ui
