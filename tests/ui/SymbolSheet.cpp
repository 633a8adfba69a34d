// A contact sheet of every symbol at the sizes the window draws them, for checking by eye:
//   ui_symbol_sheet [output.png [zoom]]   (default /tmp/vorlan-symbols.png, zoom 1)
// A zoom above one enlarges the finished sheet without smoothing, to show single pixels.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "Symbols.h"

namespace {

// All measures are in pixels of the sheet before any zoom.
constexpr int kRowHeight = 72;
constexpr int kLabelWidth = 300;
constexpr int kColumnWidth = 80;

struct Column {
    int pixelSize;
    qreal ratio;
    QColor color;
    QColor background;
};

// The fourth column asks for ratio 2, so its pixmap is 60 by 60 pixels but is drawn at 30 by 30 on
// the sheet.
const Column kColumns[] = {
    {15, 1.0, Qt::black, Qt::white},          {25, 1.0, Qt::black, Qt::white},
    {30, 1.0, Qt::black, Qt::white},          {30, 2.0, QColor(0, 122, 255), Qt::white},
    {30, 1.0, Qt::white, QColor(40, 40, 40)},
};

void drawRow(QPainter& painter, const QString& name, int top) {
    painter.setPen(Qt::black);
    painter.drawText(QRect(8, top, kLabelWidth - 16, kRowHeight), Qt::AlignVCenter, name);
    int left = kLabelWidth;
    for (const Column& column : kColumns) {
        const QRect cell(left, top, kColumnWidth, kRowHeight);
        // The inset of two pixels leaves a strip of the sheet's grey around each cell, which
        // separates neighbours with the same background.
        painter.fillRect(cell.adjusted(2, 2, -2, -2), column.background);
        const QPixmap pixmap =
            vorlan::ui::symbolPixmap(name, column.pixelSize, column.color, column.ratio);
        // Size divided by the pixel ratio: 60 pixels at ratio 2 give 30, so both 30-point blue and
        // black symbols appear equally large.
        const QSize size = pixmap.deviceIndependentSize().toSize();
        painter.drawPixmap(QRect(cell.center() - QPoint(size.width() / 2, size.height() / 2), size),
                           pixmap);
        left += kColumnWidth;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString output =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/vorlan-symbols.png");
    const QStringList names = vorlan::ui::symbolNames();
    // With five columns this is 300 + 5 * 80 = 700.
    const int width = kLabelWidth + kColumnWidth * static_cast<int>(std::size(kColumns));
    QImage sheet(width, kRowHeight * static_cast<int>(names.size()), QImage::Format_RGB32);
    sheet.fill(QColor(225, 225, 225));
    {
        // The painter must be finished before the sheet is replaced by its scaled copy or saved,
        // hence the inner scope.
        QPainter painter(&sheet);
        for (int row = 0; row < names.size(); ++row) drawRow(painter, names[row], row * kRowHeight);
    }
    // atoi() gives 0 for text that isn't a number, and max() turns that and negative values into
    // 1.
    const int zoom = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    if (zoom > 1)
        sheet = sheet.scaled(sheet.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return sheet.save(output) ? 0 : 1;
}
