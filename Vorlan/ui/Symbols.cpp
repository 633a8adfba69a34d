#include "Symbols.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

namespace vorlan::ui {

namespace {

// Everything is drawn on the icon font's 24-unit grid, so the drawn symbols keep the weight and
// margins of the glyphs: strokes of two units, the outer shape two units in from the edge.
constexpr qreal kGrid = 24.0;
constexpr QPointF kCentre{12.0, 12.0};
constexpr qreal kStroke = 2.0;
// Thinner, for a sign inside a frame to keep clear of it, and for outlines of solid shapes.
constexpr qreal kFineStroke = 1.75;

constexpr auto kFontPath =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
constexpr auto kFontFamily = "Material Icons";

// One drawing in progress. Shapes are filled in the opaque colour or cut out of what is there;
// the colour's alpha is applied to the finished image, so overlapping shapes never darken.
struct Canvas {
    QPainter& painter;
    QColor color;
    QPainterPath glyph;  // empty when the font is missing

    void fill(const QPainterPath& path) const { painter.fillPath(path, color); }
    void cut(const QPainterPath& path) const {
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(path, Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
};

using Draw = void (*)(const Canvas&);

struct Symbol {
    const char* name;
    Draw draw;
    char32_t glyph = 0;
    qreal glyphScale = 1.0;      // below one: a glyph shrunk into the middle of a circle
    Draw withoutFont = nullptr;  // for the symbols the game cannot do without
};

QPainterPath outlineOf(const QPainterPath& path, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath circle(qreal radius) {
    QPainterPath path;
    path.addEllipse(kCentre, radius, radius);
    return path;
}

QPainterPath noSign() {
    constexpr qreal radius = 5.25;
    const qreal reach = radius * std::sqrt(0.5);
    QPainterPath path = circle(radius);
    path.moveTo(kCentre + QPointF(-reach, -reach));
    path.lineTo(kCentre + QPointF(reach, reach));
    return outlineOf(path, kFineStroke);
}

QPainterPath roundedSquare(qreal inset) {
    QPainterPath path;
    const qreal side = kGrid - 2 * inset;
    const qreal radius = 4.5 - (inset - 2.0);
    path.addRoundedRect(QRectF(inset, inset, side, side), radius, radius);
    return path;
}

// A block arrow with its tip at tip, pointing right (direction 1) or left (-1).
QPolygonF blockArrow(QPointF tip, qreal direction) {
    constexpr qreal length = 13.0, head = 6.0, headHalf = 4.5, shaftHalf = 2.0;
    QPolygonF arrow;
    for (QPointF p : {QPointF(0, 0), QPointF(-head, -headHalf), QPointF(-head, -shaftHalf),
                      QPointF(-length, -shaftHalf), QPointF(-length, shaftHalf),
                      QPointF(-head, shaftHalf), QPointF(-head, headHalf)})
        arrow << tip + QPointF(direction * p.x(), p.y());
    arrow << arrow.first();
    return arrow;
}

// One arrow to the left above one to the right, offset so they read as an exchange.
QPainterPath arrowPair() {
    QPainterPath path;
    path.addPolygon(blockArrow({3.0, 7.25}, -1));
    path.addPolygon(blockArrow({21.0, 16.75}, 1));
    return path;
}

void drawGlyph(const Canvas& c) {
    c.fill(c.glyph);
}

void drawGlyphInDisc(const Canvas& c) {
    c.fill(circle(10.0));
    c.cut(c.glyph);
}

QPainterPath ring() {
    return outlineOf(circle(10.0 - kStroke / 2), kStroke);
}

void drawGlyphInRing(const Canvas& c) {
    c.fill(ring());
    c.fill(c.glyph);
}

// For a glyph that is a disc with a shape cut out: that shape in a ring, the outlined variant.
// Where the glyph's rim and the disc differ by a fraction of a pixel, the ring covers it.
void drawHolesOfDiscInRing(const Canvas& c) {
    if (!c.glyph.isEmpty()) {
        c.fill(circle(10.0));
        c.cut(c.glyph);
    }
    c.fill(ring());
}

// The board's pieces, should the icon font be missing: a head over rounded shoulders.
QPainterPath personHead(qreal radius) {
    return QPainterPath(circle(radius).translated(0, -4));
}

QPainterPath personBody(qreal inset) {
    QPainterPath path;
    const qreal left = 4 + inset, right = 20 - inset, top = 14 + inset, bottom = 20 - inset;
    path.moveTo(left, bottom);
    path.lineTo(left, 18);
    path.cubicTo(left, 15.3, 12 - 2.7, top, 12, top);
    path.cubicTo(12 + 2.7, top, right, 15.3, right, 18);
    path.lineTo(right, bottom);
    path.closeSubpath();
    return path;
}

void drawFilledPerson(const Canvas& c) {
    c.fill(personHead(4.0));
    c.fill(personBody(0.0));
}

void drawPerson(const Canvas& c) {
    c.fill(outlineOf(personHead(4.0 - kStroke / 2), kStroke));
    c.fill(outlineOf(personBody(kStroke / 2), kStroke));
}

void drawNoSignInFilledSquare(const Canvas& c) {
    c.fill(roundedSquare(2.0));
    c.cut(noSign());
}

void drawNoSignInSquare(const Canvas& c) {
    c.fill(outlineOf(roundedSquare(2.0 + kFineStroke / 2), kFineStroke));
    c.fill(noSign());
}

void drawFilledArrowPair(const Canvas& c) {
    // The thin outline rounds the corners like the outlined variant's round joins.
    c.fill(arrowPair());
    c.fill(outlineOf(arrowPair(), 1.0));
}

void drawArrowPair(const Canvas& c) {
    c.fill(outlineOf(arrowPair(), 1.6));
}

// The codepoints are those of Material Icons 6.7 (fonts-material-design-icons-iconfont).
const std::array kSymbols = {
    Symbol{"person.fill", drawGlyph, 0xe7fd, 1.0, drawFilledPerson},  // person
    Symbol{"person", drawGlyph, 0xe7ff, 1.0, drawPerson},             // person_outline
    Symbol{"nosign.app.fill", drawNoSignInFilledSquare},
    Symbol{"nosign.app", drawNoSignInSquare},
    Symbol{"folder", drawGlyph, 0xe2c7},                          // folder
    Symbol{"flag.filled.and.flag.crossed", drawGlyph, 0xf06e},    // sports_score
    Symbol{"number", drawGlyph, 0xe9ef},                          // tag
    Symbol{"flag.circle", drawHolesOfDiscInRing, 0xeaf8},         // flag_circle
    Symbol{"arrow.right.circle.fill", drawGlyph, 0xeaaa},         // arrow_circle_right
    Symbol{"arrow.right.circle", drawHolesOfDiscInRing, 0xeaaa},  // arrow_circle_right
    Symbol{"clock", drawGlyph, 0xe8b5},                           // schedule
    Symbol{"list.bullet", drawGlyph, 0xe241},                     // format_list_bulleted
    Symbol{"info", drawGlyph, 0xe88f},                            // info_outline
    Symbol{"plus", drawGlyph, 0xe145},                            // add
    Symbol{"square.and.arrow.down", drawGlyph, 0xe171},           // save_alt
    Symbol{"document.badge.plus", drawGlyph, 0xe89c},             // note_add
    Symbol{"xmark", drawGlyph, 0xe5cd},                           // close
    Symbol{"command", drawGlyph, 0xeae7},                         // keyboard_command_key
    Symbol{"command.circle.fill", drawGlyphInDisc, 0xeae7, 0.6},  // keyboard_command_key
    Symbol{"command.circle", drawGlyphInRing, 0xeae7, 0.6},       // keyboard_command_key
    Symbol{"gear.circle.fill", drawGlyphInDisc, 0xe8b8, 0.6},     // settings
    Symbol{"gear.circle", drawGlyphInRing, 0xe8b8, 0.6},          // settings
    Symbol{"arrowshape.left.arrowshape.right.fill", drawFilledArrowPair},
    Symbol{"arrowshape.left.arrowshape.right", drawArrowPair},
};

const Symbol* findSymbol(const QString& name) {
    for (const Symbol& symbol : kSymbols)
        if (name == QLatin1String(symbol.name)) return &symbol;
    return nullptr;
}

// The icon font at the grid's size; invalid when it is missing. QRawFont::fromFont substitutes
// another family for a missing one, whose glyphs would mean nothing here.
QRawFont loadIconFont() {
    QString family = QString::fromLatin1(kFontFamily);
    if (QFile::exists(QString::fromLatin1(kFontPath))) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontPath));
        family = QFontDatabase::applicationFontFamilies(id).value(0, family);
    }
    QFont font(family);
    font.setPixelSize(static_cast<int>(kGrid));
    QRawFont raw = QRawFont::fromFont(font);
    if (raw.familyName().compare(family, Qt::CaseInsensitive) != 0) return {};
    return raw;
}

// The glyph's outline in grid units, its em box on the grid.
QPainterPath outlineOfGlyph(const QRawFont& font, char32_t codepoint) {
    if (!font.isValid() || !font.supportsCharacter(codepoint)) return {};
    const auto indexes = font.glyphIndexesForString(QString::fromUcs4(&codepoint, 1));
    if (indexes.size() != 1 || indexes.front() == 0) return {};
    QPainterPath path = font.pathForGlyph(indexes.front());
    path.setFillRule(Qt::WindingFill);
    const qreal advance = font.advancesForGlyphIndexes(indexes).value(0).x();
    return path.translated((kGrid - advance) / 2, (kGrid + font.ascent() - font.descent()) / 2);
}

// Kept as paths rather than a QRawFont, which must not outlive the application.
const QHash<char32_t, QPainterPath>& glyphOutlines() {
    static const QHash<char32_t, QPainterPath> outlines = [] {
        const QRawFont font = loadIconFont();
        QHash<char32_t, QPainterPath> result;
        for (const Symbol& symbol : kSymbols)
            if (symbol.glyph != 0) result.insert(symbol.glyph, outlineOfGlyph(font, symbol.glyph));
        return result;
    }();
    return outlines;
}

QPainterPath placedGlyph(const Symbol& symbol) {
    const QPainterPath path = glyphOutlines().value(symbol.glyph);
    if (symbol.glyphScale == 1.0 || path.isEmpty()) return path;
    const QPointF middle = path.boundingRect().center();
    QTransform transform;
    transform.translate(kCentre.x(), kCentre.y());
    transform.scale(symbol.glyphScale, symbol.glyphScale);
    transform.translate(-middle.x(), -middle.y());
    return transform.map(path);
}

void paint(QImage& image, const Symbol& symbol, const QColor& color) {
    const int side = image.width();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / kGrid, side / kGrid);
    QColor opaque = color;
    opaque.setAlpha(255);
    const QPainterPath glyph = placedGlyph(symbol);
    const bool fontMissing = symbol.glyph != 0 && glyph.isEmpty();
    const Draw draw = fontMissing && symbol.withoutFont ? symbol.withoutFont : symbol.draw;
    draw(Canvas{painter, opaque, glyph});
    if (color.alpha() < 255) {
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(image.rect(), QColor(0, 0, 0, color.alpha()));
    }
}

}  // namespace

QStringList symbolNames() {
    QStringList names;
    for (const Symbol& symbol : kSymbols) names << QString::fromLatin1(symbol.name);
    return names;
}

bool hasSymbol(const QString& name) {
    return findSymbol(name) != nullptr;
}

QPixmap symbolPixmap(const QString& name, int pixelSize, const QColor& color,
                     qreal devicePixelRatio) {
    // Without an application the font database cannot be asked, and the glyphs are read once.
    const Symbol* symbol = findSymbol(name);
    if (symbol == nullptr || pixelSize < 1 || !(devicePixelRatio > 0) || qGuiApp == nullptr)
        return {};
    const int side = std::max(1, static_cast<int>(std::lround(pixelSize * devicePixelRatio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    paint(image, *symbol, color);
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(std::move(image));
}

QIcon symbolIcon(const QString& name, int pixelSize, const QColor& color) {
    if (!hasSymbol(name) || pixelSize < 1) return {};
    QIcon icon;
    QList<qreal> ratios = {1.0, 2.0};
    if (qGuiApp != nullptr && !ratios.contains(qGuiApp->devicePixelRatio()))
        ratios << qGuiApp->devicePixelRatio();
    for (qreal ratio : ratios) icon.addPixmap(symbolPixmap(name, pixelSize, color, ratio));
    return icon;
}

}  // namespace vorlan::ui
