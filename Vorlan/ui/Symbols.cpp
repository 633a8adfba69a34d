// Interim stand-in until the glyph table lands: draws the name's first letter.
#include "Symbols.h"

#include <QPainter>

namespace vorlan::ui {

QStringList symbolNames() {
    return {};
}
bool hasSymbol(const QString&) {
    return true;
}

QPixmap symbolPixmap(const QString& name, int pixelSize, const QColor& color,
                     qreal devicePixelRatio) {
    QPixmap pixmap(QSize(pixelSize, pixelSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, name.left(1));
    return pixmap;
}

QIcon symbolIcon(const QString& name, int pixelSize, const QColor& color) {
    return QIcon(symbolPixmap(name, pixelSize, color, 2.0));
}

}  // namespace vorlan::ui
