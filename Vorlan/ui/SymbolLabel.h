#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace vorlan::ui {

// A symbol image at a fixed size and colour, redrawn only when the symbol changes.
class SymbolLabel : public QLabel {
  public:
    SymbolLabel(const QString& name, int pixelSize, const QColor& color, QWidget* parent = nullptr);

    void setSymbol(const QString& name);

  private:
    void redraw();

    QString name_;
    int pixelSize_;
    QColor color_;
};

}  // namespace vorlan::ui
