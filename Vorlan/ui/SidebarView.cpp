#include "SidebarView.h"

namespace vorlan::ui {

SidebarView::SidebarView(std::shared_ptr<GameState> gameState, QWidget* parent)
    : QWidget(parent), gameState_(std::move(gameState)) {
    setFixedWidth(320);
}

void SidebarView::refresh() {}

}  // namespace vorlan::ui
