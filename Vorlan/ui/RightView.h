#pragma once

#include <QWidget>
#include <memory>

#include "GameManager.h"
#include "GameState.h"

namespace vorlan::ui {

// The automatic-play panel, 280 wide: per side the automatic-player switch, the strategy picker
// and, for the Monte Carlo player, its evaluation factors.
class RightView : public QWidget {
  public:
    RightView(std::shared_ptr<GameState> gameState, GameManager gameManager,
              QWidget* parent = nullptr);

    // Shows the stored values of the state and runs the switches' change handler.
    void refresh();

  private:
    std::shared_ptr<GameState> gameState_;
    GameManager gameManager_;
};

}  // namespace vorlan::ui
