#pragma once

#include <QWidget>
#include <memory>

#include "GameManager.h"
#include "GameState.h"

namespace vorlan::ui {

// The main menu under the information panel: new game, quick save, save as, load and quit,
// shown and enabled by the save-binding flags, with a confirmation before unsaved work is lost.
class MainMenuView : public QWidget {
  public:
    MainMenuView(std::shared_ptr<GameState> gameState, GameManager gameManager,
                 QWidget* parent = nullptr);

    // Shows the stored values of the state.
    void refresh();

  private:
    std::shared_ptr<GameState> gameState_;
    GameManager gameManager_;
};

}  // namespace vorlan::ui
