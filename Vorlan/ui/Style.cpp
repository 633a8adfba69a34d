/*
 * Builds fonts, colours and small widgets from fixed values, so the views share one look. The tone
 * functions pass a fixed RGB value through one opacity helper, and the text styles start from one
 * font builder. applyAppearance puts the same values into the application's font and palette,
 * which widgets inherit unless they set their own. label relies on that inheritance: it overrides
 * the palette just for a colour other than primary.
 */
#include "Style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QTranslator>
#include <QWidget>

namespace vorlan::ui::style {

namespace {
// A Latin face first and a CJK face second, so digits and Chinese both come out right.
const QStringList kFamilies{QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")};

// Scales the alpha the colour already has, so an opaque tone at 0.5 ends at alpha 0.5. Keep
// opacity between 0 and 1, the range setAlphaF accepts.
QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}
}  // namespace

QFont text(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies(kFamilies);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont headline() {
    return text(13, QFont::DemiBold);
}
QFont caption() {
    return text(10);
}

// Alpha 217 of 255 is about 85% black, so the background shows through slightly.
QColor primary() {
    return QColor(0, 0, 0, 217);
}
QColor secondary() {
    return QColor(0, 0, 0, 128);
}
QColor gray(qreal opacity) {
    return withOpacity(QColor(142, 142, 147), opacity);
}
QColor green(qreal opacity) {
    return withOpacity(QColor(52, 199, 89), opacity);
}
QColor red(qreal opacity) {
    return withOpacity(QColor(255, 59, 48), opacity);
}
QColor blue(qreal opacity) {
    return withOpacity(QColor(0, 122, 255), opacity);
}
QColor black(qreal opacity) {
    return withOpacity(QColor(0, 0, 0), opacity);
}
QColor white() {
    return QColor(255, 255, 255);
}
QColor windowBackground() {
    return QColor(236, 236, 236);
}

// Alpha is written as a fraction with three decimals: primary() gives "rgba(0,0,0,0.851)".
QString css(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

void applyAppearance(QApplication& app) {
    app.setFont(text(13));
    QPalette palette = app.palette();
    palette.setColor(QPalette::Window, windowBackground());
    palette.setColor(QPalette::Highlight, blue());
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, primary());
        palette.setColor(QPalette::Inactive, role, primary());
        // A disabled control must look disabled.
        palette.setColor(QPalette::Disabled, role, secondary());
    }
    app.setPalette(palette);
}

void installChineseTexts(QApplication& app) {
    // installTranslator takes no ownership, so the application as parent keeps the translator
    // alive until it is destroyed itself.
    auto* texts = new QTranslator(&app);
    if (texts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                    QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(texts);
    } else {
        // A translator that failed to load would otherwise stay allocated until the application
        // ends.
        delete texts;
    }
}

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Set before the text, so that markup in it is never interpreted, even briefly.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setText(text);
    label->setAccessibleName(text);
    // The Disabled group is left untouched here, so a label in another colour still takes the
    // inherited disabled tone.
    if (color != primary()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Active, QPalette::WindowText, color);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}

QWidget* gap(int height, QWidget* parent) {
    auto* gap = new QWidget(parent);
    gap->setFixedHeight(height);
    return gap;
}

void showOneOf(bool first, QWidget* firstWidget, QWidget* secondWidget) {
    QWidget* shown = first ? firstWidget : secondWidget;
    QWidget* hidden = first ? secondWidget : firstWidget;
    hidden->setVisible(false);
    shown->setVisible(true);
}

QHBoxLayout* centredRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addStretch();
    return row;
}

QWidget* makeLine(Qt::Orientation orientation, const QColor& color, QWidget* parent) {
    auto* line = new QWidget(parent);
    // A plain QWidget paints no background of its own; with this set, Qt fills it with the
    // palette's Window colour, which is the line itself.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        line->setFixedWidth(1);
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    return line;
}

}  // namespace vorlan::ui::style
