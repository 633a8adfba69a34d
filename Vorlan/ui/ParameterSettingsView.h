#pragma once

#include <QWidget>
#include <array>

#include "GameManager.h"
#include "GameState.h"
#include "ParameterSliderView.h"
#include "Side.h"

namespace vorlan::ui {

// One side's Monte Carlo evaluation factors in a rounded, lightly tinted box: a heading, a
// slider for each factor and three presets that set all four at once.
class ParameterSettingsView : public QWidget {
  public:
    // The side's four factors; the manager serves the sliders' and presets' writes only.
    ParameterSettingsView(const Side& side, GameManager gameManager, QWidget* parent = nullptr);

    void refresh(const GameState& state);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* makeHeadingRow();
    QWidget* makePresetRow();
    void applyPreset(const std::array<double, 4>& factors);

    const Side& side_;
    GameManager gameManager_;
    std::array<ParameterSliderView*, 4> sliders_{};
};

}  // namespace vorlan::ui
