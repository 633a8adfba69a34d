#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "GamePhase.h"
#include "Types.h"

namespace vorlan::ui {

class ChessSquareView;

// One row of eight squares, the same square widgets for the life of the board.
class ChessBoardRowView : public QWidget {
  public:
    using SquareTap = std::function<void(Int row, Int column)>;

    ChessBoardRowView(Int row, const SquareTap& onSquareTap, QWidget* parent = nullptr);

    void setValues(const Board& chessBoard, bool blackRound, GamePhase gamePhase,
                   const Board& availableMoves);

  private:
    Int row_;
    std::array<ChessSquareView*, kBoardSize> squares_{};
};

}  // namespace vorlan::ui
