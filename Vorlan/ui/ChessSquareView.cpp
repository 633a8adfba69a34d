#include "ChessSquareView.h"

namespace vorlan::ui {

ChessSquareView::ChessSquareView(Int row, Int column, std::function<void()> action, QWidget* parent)
    : QWidget(parent), row_(row), column_(column), action_(std::move(action)) {
    setFixedSize(80, 80);
}

void ChessSquareView::setValues(Int, bool, GamePhase, Int) {}

}  // namespace vorlan::ui
