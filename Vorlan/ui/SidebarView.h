#pragma once

#include <QWidget>
#include <memory>

#include "GameState.h"

namespace vorlan::ui {

// The game information panel, 320 wide: the bound file, the side to move, the round, the phase
// and the move history; a placeholder before any game.
class SidebarView : public QWidget {
  public:
    explicit SidebarView(std::shared_ptr<GameState> gameState, QWidget* parent = nullptr);

    // Shows the stored values of the state.
    void refresh();

  private:
    std::shared_ptr<GameState> gameState_;
};

}  // namespace vorlan::ui
