#pragma once

#include <QString>
#include <QWidget>

#include "GameManager.h"
#include "GameState.h"
#include "Side.h"

class QLabel;
class QSlider;

namespace vorlan::ui {

// One evaluation factor: its title with the value at the right end, a slider over the range in
// whole steps, and a wrapped description. The value lives in the state only; the slider writes
// each position the user moves it to, and a refresh shows the stored value without writing it
// back, so a value below the range stays as it is until the user touches the slider.
class ParameterSliderView : public QWidget {
  public:
    // The manager serves the slider's writes only; what it shows comes from refresh.
    ParameterSliderView(GameManager gameManager, SideProperty<double> value, const QString& title,
                        const QString& description, double lower, double upper, double step,
                        QWidget* parent = nullptr);

    void refresh(const GameState& state);

    // "%.1f", as the value text shows it.
    static QString formatted(double value);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    int positionFor(double value) const;
    double valueAt(int position) const;
    void write(double value);
    void writeShownIfOutOfRange();

    GameManager gameManager_;
    SideProperty<double> value_;
    double lower_;
    double upper_;
    double step_;
    QLabel* title_ = nullptr;
    QLabel* valueText_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* description_ = nullptr;
};

}  // namespace vorlan::ui
