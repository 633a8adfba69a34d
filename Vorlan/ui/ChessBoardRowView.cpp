/*
 * Lays out eight squares edge to edge and links them to the board: clicks go out through
 * onSquareTap with this row and the square's column, and new values come in through setValues.
 */
#include "ChessBoardRowView.h"

#include <QHBoxLayout>

#include "ChessSquareView.h"

namespace vorlan::ui {

ChessBoardRowView::ChessBoardRowView(Int row, const SquareTap& onSquareTap, QWidget* parent)
    : QWidget(parent), row_(row) {
    setFixedSize(kBoardSize * ChessSquareView::kSize, ChessSquareView::kSize);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (Int c = 0; c < kBoardSize; ++c) {
        // The lambda copies the callback, so a later click does not depend on the constructor's
        // reference argument.
        squares_[c] = new ChessSquareView(
            row, c, [onSquareTap, row, c] { onSquareTap(row, c); }, this);
        layout->addWidget(squares_[c], 0, Qt::AlignVCenter);
    }
}

void ChessBoardRowView::setValues(const Board& chessBoard, bool blackRound, GamePhase gamePhase,
                                  const Board& availableMoves) {
    for (Int c = 0; c < kBoardSize; ++c) {
        squares_[c]->setValues(chessBoard[row_][c], blackRound, gamePhase, availableMoves[row_][c]);
    }
}

}  // namespace vorlan::ui
