#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "GameState.h"
#include "HistoryEntry.h"

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace vorlan::ui {

class SymbolLabel;

// The game information panel, 320 wide: the bound file, the side to move, the round, the phase
// and the move history; a placeholder before any game. It only displays and never writes.
class SidebarView : public QWidget {
  public:
    explicit SidebarView(QWidget* parent = nullptr);

    // Shows the stored values of the state.
    void refresh(const GameState& state);

    static constexpr int kWidth = 320;
    static constexpr int kHistoryHeight = 240;

  private:
    void buildPlaceholder();
    void buildInfoBlock();
    QLayout* buildFileRow();
    // "当前行动方：" and "当前行动阶段：": a symbol, the caption, then the symbol and the text that
    // change with the state.
    QLayout* buildStatusRow(const QString& symbol, const QString& caption, int size,
                            const QFont& font, SymbolLabel*& shownSymbol, QLabel*& shownText,
                            const QString& objectName);
    QLayout* buildRoundRow();
    QLayout* buildHistoryHeading();
    QListWidget* buildHistoryList();

    void refreshFileRow(const GameState& state);
    void refreshSideAndPhase(const GameState& state);
    void refreshHistory(const std::vector<HistoryEntry>& history);
    void insertNewerRows(const std::vector<HistoryEntry>& history);
    void rearrangeRows(const std::vector<HistoryEntry>& history);
    QListWidgetItem* makeHistoryRow(const HistoryEntry& entry) const;
    void showHistoryText(QListWidgetItem* row, const std::string& text) const;
    static std::string shownPartOf(const HistoryEntry& entry);

    struct HistoryRow {
        Uuid id;
        // The part of the line that decides what is shown, to tell a changed line without
        // converting every line on each refresh, and without copying a very long one.
        std::string text;
        QListWidgetItem* item;
    };

    QLabel* placeholder_ = nullptr;
    QWidget* info_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    SymbolLabel* sideSymbol_ = nullptr;
    QLabel* sideLabel_ = nullptr;
    QLabel* roundLabel_ = nullptr;
    SymbolLabel* phaseSymbol_ = nullptr;
    QLabel* phaseLabel_ = nullptr;
    QListWidget* historyList_ = nullptr;
    int historyRowWidth_ = kWidth;
    // Newest first, as shown; each row stays the same item for as long as its entry exists.
    std::vector<HistoryRow> rows_;
};

}  // namespace vorlan::ui
