#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

#include "GameManager.h"
#include "GameState.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;

namespace vorlan::ui {

class ParameterSettingsView;

// The automatic-play panel, 280 wide: per side the automatic-player switch, the strategy picker
// and, for the Monte Carlo player, its evaluation factors. Before any game only a placeholder.
class RightView : public QWidget {
  public:
    RightView(std::shared_ptr<GameState> gameState, GameManager gameManager,
              QWidget* parent = nullptr);

    // Shows the stored values of the state; it writes nothing and starts nothing.
    void refresh();

    // The strategy names both pickers offer, in order.
    static const QStringList& options();

    // Seen by tests.
    QLabel* placeholder() const { return placeholder_; }
    QWidget* header() const { return header_; }
    QScrollArea* scrollArea() const { return scrollArea_; }
    QCheckBox* autoOperateSwitch(bool black) const { return side(black).toggle; }
    QComboBox* strategyPicker(bool black) const { return side(black).picker; }
    ParameterSettingsView* parameterSettings(bool black) const { return side(black).panel; }

  private:
    struct Side {
        QCheckBox* toggle = nullptr;
        QLabel* pickerLabel = nullptr;
        QComboBox* picker = nullptr;
        ParameterSettingsView* panel = nullptr;
        QWidget* panelHolder = nullptr;
    };

    const Side& side(bool black) const { return black ? black_ : white_; }
    QWidget* makePlaceholderPage();
    QWidget* makePlayingPage();
    QWidget* makeHeader(QWidget* parent);
    QWidget* makeScrollContent();
    void buildSide(Side& side, bool black, QWidget* parent);
    QWidget* makeSwitchRow(Side& side, bool black, QWidget* parent);
    QWidget* makeStrategyRow(Side& side, bool black, QWidget* parent);
    QWidget* makePanel(Side& side, bool black, QWidget* parent);
    void refreshSide(Side& side, bool black);

    std::shared_ptr<GameState> gameState_;
    GameManager gameManager_;
    QWidget* placeholderPage_ = nullptr;
    QWidget* playingPage_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QWidget* header_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    Side black_;
    Side white_;
};

}  // namespace vorlan::ui
