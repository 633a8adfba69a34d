#include "ChessBoardView.h"

#include <QVBoxLayout>

#include "ChessBoardRowView.h"

namespace vorlan::ui {

ChessBoardView::ChessBoardView(SquareTap onSquareTap, QWidget* parent)
    : QWidget(parent), onSquareTap_(std::move(onSquareTap)) {
    setFixedWidth(800);
    auto* layout = new QVBoxLayout(this);
    for (Int r = 0; r < kBoardSize; ++r) {
        rows_[r] = new ChessBoardRowView(r, onSquareTap_, this);
        layout->addWidget(rows_[r]);
    }
}

void ChessBoardView::setValues(const Board& chessBoard, bool blackRound, GamePhase gamePhase,
                               const Board& availableMoves) {
    for (auto* row : rows_) row->setValues(chessBoard, blackRound, gamePhase, availableMoves);
}

ChessSquareView* ChessBoardView::square(Int row, Int column) const {
    return rows_[row]->square(column);
}

}  // namespace vorlan::ui
