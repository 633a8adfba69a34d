#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

#include "GameManager.h"
#include "GameState.h"
#include "Side.h"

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
    // The manager serves the controls' writes and the switches' actions only; what the panel
    // shows comes from refresh.
    explicit RightView(GameManager gameManager, QWidget* parent = nullptr);

    // Shows the stored values of the state; it writes nothing and starts nothing.
    void refresh(const GameState& state);

    // The strategy names both pickers offer, in order.
    static const QStringList& options();

  private:
    struct SideControls {
        QCheckBox* toggle = nullptr;
        QLabel* pickerLabel = nullptr;
        QComboBox* picker = nullptr;
        ParameterSettingsView* panel = nullptr;
        QWidget* panelHolder = nullptr;
    };

    QWidget* makePlaceholderPage();
    QWidget* makePlayingPage();
    QWidget* makeHeader(QWidget* parent);
    QWidget* makeScrollContent();
    void buildSide(SideControls& controls, const Side& side, QWidget* parent);
    QWidget* makeSwitchRow(SideControls& controls, const Side& side, QWidget* parent);
    QWidget* makeStrategyRow(SideControls& controls, const Side& side, QWidget* parent);
    QWidget* makePanel(SideControls& controls, const Side& side, QWidget* parent);
    void refreshSide(const GameState& state, SideControls& controls, const Side& side);

    GameManager gameManager_;
    QWidget* placeholderPage_ = nullptr;
    QWidget* playingPage_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QWidget* header_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    // In the side table's order, which is the panel's from the top.
    std::array<SideControls, kSides.size()> sides_;
};

}  // namespace vorlan::ui
