#pragma once

#include <QWidget>
#include <memory>

#include "GameManager.h"
#include "GameState.h"

namespace vorlan::ui {

class ChessBoardView;
class MainMenuView;
class RightView;
class SidebarView;

// The game window's root: it owns the window's GameState and lays out the information panel
// over the main menu, the board and the automatic-play panel side by side. It is the state's one
// observer: a notification only schedules a refresh, and the refresh, run once from the event
// loop after the burst of writes is over, hands the stored values to every view.
class ContentView : public QWidget {
  public:
    explicit ContentView(std::shared_ptr<GameState> gameState = std::make_shared<GameState>(),
                         QWidget* parent = nullptr);
    ~ContentView() override;

    static const QString kWindowCaption;

    const std::shared_ptr<GameState>& gameState() const { return gameState_; }

  protected:
    void showEvent(QShowEvent* event) override;
    // Closing from the title bar with unsaved work asks first, as "退出全部" does.
    void closeEvent(QCloseEvent* event) override;

  private:
    GameManager gameManager() const { return GameManager(gameState_); }
    void scheduleRefresh();
    void refresh();
    void showValues(const GameState& state);
    void takeTheSizeOfAGameInPlay();
    void applyWindowCaption();

    std::shared_ptr<GameState> gameState_;
    GameState::Subscription subscription_;
    bool refreshPending_ = false;
    bool sizedForPlay_ = false;

    SidebarView* sidebar_ = nullptr;
    MainMenuView* menu_ = nullptr;
    ChessBoardView* board_ = nullptr;
    RightView* right_ = nullptr;
};

}  // namespace vorlan::ui
