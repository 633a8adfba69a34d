#pragma once

#include <QWidget>
#include <functional>

#include "GamePhase.h"
#include "Types.h"

namespace vorlan::ui {

// One 80 x 80 square of the board: its fill, its border, the image of what stands on it and a
// 75 x 75 click area enabled when the phase accepts the square. A change of the cell code fades
// the image out and in again.
class ChessSquareView : public QWidget {
  public:
    ChessSquareView(Int row, Int column, std::function<void()> action, QWidget* parent = nullptr);

    // The values of one redraw; the first call shows them without a fade.
    void setValues(Int value, bool blackRound, GamePhase gamePhase, Int mark);

    Int row() const { return row_; }
    Int column() const { return column_; }

  private:
    Int row_;
    Int column_;
    std::function<void()> action_;
};

}  // namespace vorlan::ui
