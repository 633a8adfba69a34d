#pragma once

#include <QStyledItemDelegate>

namespace vorlan::ui {

// Draws one history line of the sidebar's list: plain text that wraps at word boundaries, and
// inside a word where a word alone is wider than the row. The view reads each row's height from
// its size hint, measured once by rowSize(), so laying out a long list measures no text.
class HistoryRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The size of a row of the given width that shows the whole text.
    static QSize rowSize(const QString& text, const QFont& font, int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    static constexpr int kHorizontalPadding = 8;
    static constexpr int kVerticalPadding = 4;
};

}  // namespace vorlan::ui
