#include "MainMenuView.h"

namespace vorlan::ui {

MainMenuView::MainMenuView(std::shared_ptr<GameState> gameState, GameManager gameManager,
                           QWidget* parent)
    : QWidget(parent), gameState_(std::move(gameState)), gameManager_(std::move(gameManager)) {}

void MainMenuView::refresh() {}

}  // namespace vorlan::ui
