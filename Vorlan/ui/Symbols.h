#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace vorlan::ui {

// Every symbol name the window uses, in a fixed order.
QStringList symbolNames();
bool hasSymbol(const QString& name);

// The named symbol drawn in a square of pixelSize device-independent pixels (the size of the font
// it is "drawn at"), in color, for the given device pixel ratio. An unknown name or a size below
// one pixel gives a null pixmap.
QPixmap symbolPixmap(const QString& name, int pixelSize, const QColor& color,
                     qreal devicePixelRatio = 1.0);

// The same as an icon for buttons (normal mode in color; Qt derives the disabled look).
QIcon symbolIcon(const QString& name, int pixelSize, const QColor& color);

}  // namespace vorlan::ui
