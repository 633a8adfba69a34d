/*
 * Keeps the accessible name and the pixmap in step with name_: the constructor and a setSymbol
 * call with a different name both end in redraw, which derives both.
 */
#include "SymbolLabel.h"

#include "Symbols.h"

namespace vorlan::ui {

SymbolLabel::SymbolLabel(const QString& name, int pixelSize, const QColor& color, QWidget* parent)
    : QLabel(parent), name_(name), pixelSize_(pixelSize), color_(color) {
    setFixedSize(pixelSize, pixelSize);
    setAlignment(Qt::AlignCenter);
    redraw();
}

void SymbolLabel::setSymbol(const QString& name) {
    if (name == name_) return;
    name_ = name;
    redraw();
}

void SymbolLabel::redraw() {
    setAccessibleName(name_);
    setPixmap(symbolPixmap(name_, pixelSize_, color_, devicePixelRatioF()));
}

}  // namespace vorlan::ui
