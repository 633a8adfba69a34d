#include "RightView.h"

namespace vorlan::ui {

RightView::RightView(std::shared_ptr<GameState> gameState, GameManager gameManager, QWidget* parent)
    : QWidget(parent), gameState_(std::move(gameState)), gameManager_(std::move(gameManager)) {
    setFixedWidth(280);
}

void RightView::refresh() {}

}  // namespace vorlan::ui
