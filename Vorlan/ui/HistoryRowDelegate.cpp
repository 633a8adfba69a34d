/*
 * Prepares each history row once and then paints it from what was stored. showLine() shortens the
 * line, lays it out for the given font and width, and puts text, layout and height into the item;
 * paint() reads the layout back through the item's data role. A change of font or width therefore
 * needs another showLine() call.
 */
#include "HistoryRowDelegate.h"

#include <QListWidgetItem>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace vorlan::ui {

namespace {

// Where the row keeps its laid-out text.
constexpr int kLayoutRole = Qt::UserRole + 1;

int textWidth(int rowWidth) {
    // Kept at 1 or more because QStaticText takes a negative width as no width at all and would
    // stop wrapping: a row of 200 gives 184, a row of 10 gives 1 and not -6.
    return std::max(1, rowWidth - 2 * HistoryRowDelegate::kHorizontalPadding);
}

}  // namespace

QString HistoryRowDelegate::shownText(std::string_view line) {
    // Converting this much is enough, however long the line is.
    constexpr std::size_t kEnoughBytes = kShownBytes - 1;
    // The limit is 1204 bytes, one less than shownPart() keeps, so a shortened line of 1205 bytes
    // still counts as cut. A character split at the limit does no harm, as it lies far beyond the
    // 300 units kept.
    const bool cut = line.size() > kEnoughBytes;
    QString text =
        QString::fromUtf8(line.data(), static_cast<qsizetype>(std::min(line.size(), kEnoughBytes)));
    if (!cut && text.size() <= kMaxShownCharacters) return text;
    qsizetype end = std::min<qsizetype>(text.size(), kMaxShownCharacters);
    // Never half a surrogate pair.
    if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    text.truncate(end);
    return text + QChar(0x2026);
}

void HistoryRowDelegate::showLine(QListWidgetItem& row, std::string_view line, const QFont& font,
                                  int width) {
    const QString text = shownText(line);
    QStaticText layout(text);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Without this, text that looks like markup would be read as rich text.
    layout.setTextFormat(Qt::PlainText);
    layout.setTextWidth(textWidth(width));
    layout.setPerformanceHint(QStaticText::AggressiveCaching);
    layout.prepare(QTransform(), font);
    row.setText(text);
    row.setData(kLayoutRole, QVariant::fromValue(layout));
    // The height is rounded up so the last line is not clipped: 33.6 becomes 34, plus 8 of padding
    // gives 42.
    row.setSizeHint(
        {width, static_cast<int>(std::ceil(layout.size().height())) + 2 * kVerticalPadding});
}

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QVariant layout = index.data(kLayoutRole);
    // A row that never went through showLine() has no layout and stays blank.
    if (!layout.canConvert<QStaticText>()) return;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawStaticText(option.rect.topLeft() + QPointF(kHorizontalPadding, kVerticalPadding),
                            layout.value<QStaticText>());
    painter->restore();
}

}  // namespace vorlan::ui
