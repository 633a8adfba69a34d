#include "HistoryRowDelegate.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace vorlan::ui {

namespace {

// Breaks the text into lines no wider than width and returns the height they take; painting and
// measuring share it so that a row is always as high as its drawn lines.
qreal layOut(QTextLayout& layout, qreal width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int textWidth(int rowWidth) {
    return std::max(1, rowWidth - 2 * HistoryRowDelegate::kHorizontalPadding);
}

}  // namespace

QSize HistoryRowDelegate::rowSize(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    const qreal height = layOut(layout, textWidth(width));
    return {width, static_cast<int>(std::ceil(height)) + 2 * kVerticalPadding};
}

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QTextLayout layout(index.data(Qt::DisplayRole).toString(), option.font);
    layOut(layout, textWidth(option.rect.width()));
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    layout.draw(painter, option.rect.topLeft() + QPointF(kHorizontalPadding, kVerticalPadding));
    painter->restore();
}

}  // namespace vorlan::ui
