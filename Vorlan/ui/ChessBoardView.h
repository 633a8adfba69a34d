#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "GameState.h"
#include "Types.h"

namespace vorlan::ui {

class ChessBoardRowView;

// The board in the middle of the window, 800 wide: column labels on top ("columnLabel0" to 7),
// row labels on the left ("rowLabel0" to 7), and the 8 x 8 squares in a 2 px black frame. It passes
// each click on an enabled square to onSquareTap as (row, column).
class ChessBoardView : public QWidget {
  public:
    using SquareTap = std::function<void(Int row, Int column)>;

    static constexpr int kWidth = 800;
    static constexpr int kLabelDepth = 30;
    static constexpr int kFrameWidth = 2;

    explicit ChessBoardView(SquareTap onSquareTap, QWidget* parent = nullptr);

    // Shows the board, the side to move, the phase and the target marks of the state.
    void refresh(const GameState& state);

  private:
    QWidget* makeColumnLabels();
    QWidget* makeBoard();
    QWidget* makeRowLabels(QWidget* parent);
    QWidget* makeFramedSquares(QWidget* parent);

    SquareTap onSquareTap_;
    std::array<ChessBoardRowView*, kBoardSize> rows_{};
};

}  // namespace vorlan::ui
