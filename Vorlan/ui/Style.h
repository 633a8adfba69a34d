#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace vorlan::ui {

// The window's text styles and colours, in one place so that no view sets a font or a tone of
// its own. Sizes are device-independent pixels.
namespace style {

QFont text(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont headline();
QFont caption();

// The normal and the dimmed label colour.
QColor primary();
QColor secondary();
// The standard tones, optionally with an opacity.
QColor gray(qreal opacity = 1.0);
QColor green(qreal opacity = 1.0);
QColor red(qreal opacity = 1.0);
QColor blue(qreal opacity = 1.0);
QColor black(qreal opacity = 1.0);
QColor white();
QColor windowBackground();

// "rgba(...)" for style sheets.
QString css(const QColor& color);

// The application font (with a CJK fallback) and palette; call once after QApplication exists.
void applyAppearance(QApplication& app);
// The window speaks Chinese, so Qt's own dialogs (the file panels' buttons and labels) should
// too; they stay English where Qt's translations are not installed.
void installChineseTexts(QApplication& app);

// A plain-text label (game data is never read as markup) in font and color, named by its text
// for screen readers. A primary label keeps the palette, so it dims with its disabled parent.
QLabel* label(const QString& text, const QFont& font, const QColor& color = primary(),
              QWidget* parent = nullptr);

// A stack element of a fixed height; unlike a layout spacing it gets the stack's spacing on
// both sides, as every element does.
QWidget* gap(int height, QWidget* parent);

// Shows one of two alternatives. The other is hidden first: while both stand, the layout asks
// for room for both, and a window grows for good.
void showOneOf(bool first, QWidget* firstWidget, QWidget* secondWidget);

// A row that centres what it holds: a leading stretch; the caller adds the trailing one.
QHBoxLayout* centredRow();

// A solid line 1 px thick: horizontal spans its parent's width, vertical its height.
QWidget* makeLine(Qt::Orientation orientation, const QColor& color, QWidget* parent = nullptr);

// The default gaps of stacks and insets around views.
inline constexpr int kSpacing = 8;
inline constexpr int kPadding = 16;
// The size a symbol is drawn at when no font size is given: the default text size.
inline constexpr int kDefaultSymbolSize = 13;

}  // namespace style
}  // namespace vorlan::ui
