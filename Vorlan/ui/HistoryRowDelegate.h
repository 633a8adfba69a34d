#pragma once

#include <QStaticText>
#include <QStyledItemDelegate>
#include <cstddef>
#include <string_view>

class QListWidgetItem;

namespace vorlan::ui {

// Draws one history line of the sidebar's list: plain text that wraps at word boundaries, and
// inside a word where a word alone is wider than the row. Each row is laid out once, when it is
// shown (showLine()), and keeps that layout: the list reads the row's height from its size hint
// and painting only draws the glyphs placed then. A line longer than kMaxShownCharacters shows
// its beginning and "…", so a line of any length costs what a short one costs.
class HistoryRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The first bytes of a line, which alone decide what its row shows: a view keeps and compares
    // these, never the whole line.
    static std::string_view shownPart(std::string_view line) { return line.substr(0, kShownBytes); }

    // The part of a history line that a row shows: all of it, or its first kMaxShownCharacters
    // characters and "…".
    static QString shownText(std::string_view line);

    // Shows the line in the row, which is width wide: its text, its layout and its size hint.
    static void showLine(QListWidgetItem& row, std::string_view line, const QFont& font, int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    static constexpr int kHorizontalPadding = 8;
    static constexpr int kVerticalPadding = 4;
    // Some ten lines of the row; the longest line a game writes has about 40 characters.
    static constexpr int kMaxShownCharacters = 300;
    // Four UTF-8 bytes at most per character, and one to tell that more follow.
    static constexpr std::size_t kShownBytes = 4 * (kMaxShownCharacters + 1) + 1;
};

}  // namespace vorlan::ui
