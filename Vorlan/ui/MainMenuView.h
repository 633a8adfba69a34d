#pragma once

#include <QString>
#include <QWidget>

#include "GameManager.h"
#include "GameState.h"

class QMessageBox;
class QPushButton;

namespace vorlan::ui {

class MenuButtonView;

// The main menu under the information panel: new game, quick save, save as, load and quit,
// shown and enabled by the save-binding flags, with a confirmation before unsaved work is lost.
// Every button and alert is made once and kept; a refresh only shows, hides and enables them.
class MainMenuView : public QWidget {
  public:
    // The manager serves the buttons' actions only; what the menu shows comes from refresh.
    explicit MainMenuView(GameManager gameManager, QWidget* parent = nullptr);

    // Shows the stored values of the state.
    void refresh(const GameState& state);

    // The window is being closed: true when nothing is unsaved and it may close at once;
    // otherwise the quit alert comes up, and its "继续" quits as "退出全部" does.
    bool mayCloseWindow();

  private:
    struct Alert {
        QMessageBox* box = nullptr;
        QPushButton* proceed = nullptr;
    };

    void buildHeading();
    void buildButtons();
    Alert makeAlert(const QString& name, const QString& title, const QString& message,
                    void (MainMenuView::*onProceed)());
    // Runs the operation at once when nothing is unsaved, otherwise asks first.
    void runOrConfirm(const Alert& alert, void (MainMenuView::*operation)());

    void newGame();
    void quickSave();
    void saveGame();
    void loadGame();
    void quitGame();

    GameManager gameManager_;
    bool quitConfirmed_ = false;

    MenuButtonView* newGame_ = nullptr;
    MenuButtonView* saved_ = nullptr;
    MenuButtonView* quickSave_ = nullptr;
    QWidget* quickSaveGap_ = nullptr;
    MenuButtonView* saveAs_ = nullptr;
    QWidget* saveGroupGap_ = nullptr;
    MenuButtonView* load_ = nullptr;
    MenuButtonView* quit_ = nullptr;

    Alert newGameAlert_;
    Alert loadAlert_;
    Alert quitAlert_;
};

}  // namespace vorlan::ui
