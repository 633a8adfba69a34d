#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "GamePhase.h"
#include "Types.h"

namespace vorlan::ui {

class ChessBoardRowView;
class ChessSquareView;

// The board in the middle of the window, 800 wide: column labels on top, row labels on the
// left, and the 8 x 8 squares in a 2 px black frame. It passes each click on an enabled square
// to onSquareTap as (row, column).
class ChessBoardView : public QWidget {
  public:
    using SquareTap = std::function<void(Int row, Int column)>;

    explicit ChessBoardView(SquareTap onSquareTap, QWidget* parent = nullptr);

    void setValues(const Board& chessBoard, bool blackRound, GamePhase gamePhase,
                   const Board& availableMoves);
    ChessSquareView* square(Int row, Int column) const;

  private:
    SquareTap onSquareTap_;
    std::array<ChessBoardRowView*, kBoardSize> rows_{};
};

}  // namespace vorlan::ui
