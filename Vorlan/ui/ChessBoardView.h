#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "GameState.h"
#include "Types.h"

class QLabel;

namespace vorlan::ui {

class ChessBoardRowView;
class ChessSquareView;

// The board in the middle of the window, 800 wide: column labels on top, row labels on the
// left, and the 8 x 8 squares in a 2 px black frame. It passes each click on an enabled square
// to onSquareTap as (row, column).
class ChessBoardView : public QWidget {
  public:
    using SquareTap = std::function<void(Int row, Int column)>;

    static constexpr int kWidth = 800;
    static constexpr int kLabelDepth = 30;
    static constexpr int kFrameWidth = 2;

    explicit ChessBoardView(SquareTap onSquareTap, QWidget* parent = nullptr);

    // Shows the board, the side to move, the phase and the target marks of the state.
    void refresh(const GameState& state);
    ChessSquareView* square(Int row, Int column) const;
    QLabel* columnLabel(Int column) const { return columnLabels_[column]; }
    QLabel* rowLabel(Int row) const { return rowLabels_[row]; }

  private:
    QWidget* makeColumnLabels();
    QWidget* makeBoard();
    QWidget* makeRowLabels(QWidget* parent);
    QWidget* makeFramedSquares(QWidget* parent);

    SquareTap onSquareTap_;
    std::array<ChessBoardRowView*, kBoardSize> rows_{};
    std::array<QLabel*, kBoardSize> columnLabels_{};
    std::array<QLabel*, kBoardSize> rowLabels_{};
};

}  // namespace vorlan::ui
