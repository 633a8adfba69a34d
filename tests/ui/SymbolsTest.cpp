/*
 * Tests the symbol drawing by looking at the pixels it produces rather than at how it draws.
 * Images are reduced to a few measures: summed alpha, a bounding box, wrongly coloured pixels,
 * solid core and overlap with a reference. The parameterized tests run these over each window
 * symbol at three sizes, and over pairs of filled and outlined variants. Symbols that are a single
 * glyph are also compared with the same glyph drawn directly from the icon font, which must be
 * installed for that test.
 */
#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "Symbols.h"

namespace vorlan::ui {
namespace {

// Only the glyph comparison opens this path itself; it stops with a message when the font can't be
// loaded from there.
constexpr auto kIconFontPath =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The names the window's views ask for; WindowSymbolsTest checks that each view's name is drawn.
const char* const kWindowSymbols[] = {
    "person.fill",
    "person",
    "nosign.app.fill",
    "nosign.app",
    "folder",
    "flag.filled.and.flag.crossed",
    "number",
    "flag.circle",
    "arrow.right.circle.fill",
    "arrow.right.circle",
    "clock",
    "list.bullet",
    "info",
    "plus",
    "square.and.arrow.down",
    "document.badge.plus",
    "xmark",
    "command",
    "command.circle.fill",
    "command.circle",
    "gear.circle.fill",
    "gear.circle",
    "arrowshape.left.arrowshape.right.fill",
    "arrowshape.left.arrowshape.right",
};

// Red, green and blue differ widely, so swapped channels would show up as wrong colour.
const QColor kTint(30, 120, 200);

// What a symbol image covers, read from its alpha channel.
struct Coverage {
    // Partly covered edge pixels count by their share, so two pixels at half alpha add up to about
    // one.
    double alphaSum = 0;  // in fully covered pixels
    int maxAlpha = 0;
    QRect box;          // pixels at least half covered
    int offColour = 0;  // visible pixels whose colour is not the one asked for
};

Coverage coverageOf(const QImage& source, const QColor& color) {
    // ARGB32 stores colour separately from alpha, so a half-transparent edge pixel can still be
    // compared with the full colour.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    Coverage c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int alpha = qAlpha(pixel);
            c.alphaSum += alpha / 255.0;
            c.maxAlpha = std::max(c.maxAlpha, alpha);
            // The box starts as a null rectangle, and uniting that with the first pixel gives just
            // the pixel. It stays null if nothing is half covered.
            if (alpha >= 128) c.box |= QRect(x, y, 1, 1);
            // Colour is less exact at low alpha: one step in a premultiplied channel is worth
            // about 255 / 64 = 4 levels at alpha 64, but little more than one at 200. Fainter
            // pixels are left out of the colour check altogether.
            const int tolerance = alpha >= 200 ? 2 : 6;
            if (alpha >= 64 && (std::abs(qRed(pixel) - color.red()) > tolerance ||
                                std::abs(qGreen(pixel) - color.green()) > tolerance ||
                                std::abs(qBlue(pixel) - color.blue()) > tolerance))
                ++c.offColour;
        }
    return c;
}

// Pixels deep inside solid ink: opaque with all eight neighbours opaque. Strokes of an outlined
// symbol at the sizes used are too thin to have many.
int solidCoreOf(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    int core = 0;
    // Starts at 1 and ends one short of the edge, so all eight neighbours exist. A solid block of
    // 5 by 5 pixels has a core of 9, a stroke two pixels wide has none.
    for (int y = 1; y + 1 < image.height(); ++y)
        for (int x = 1; x + 1 < image.width(); ++x) {
            bool solid = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    solid &= qAlpha(image.pixel(x + dx, y + dy)) >= 250;
            core += solid;
        }
    return core;
}

// Test names may hold letters, digits and underscores, so "person.fill" becomes "person_fill".
std::string testName(const QString& name) {
    std::string result = name.toStdString();
    std::replace(result.begin(), result.end(), '.', '_');
    return result;
}

TEST(SymbolTable, UnknownNamesAndEmptySizesGiveNothing) {
    // Near misses of real names: other case, a blank before or after, a mere beginning of a name.
    // The lookup has to be exact.
    for (const char* name : {"", "person.circle", "Person.fill", " folder", "folder ", "nosign"}) {
        const QString unknown = QString::fromLatin1(name);
        EXPECT_FALSE(hasSymbol(unknown)) << name;
        EXPECT_TRUE(symbolPixmap(unknown, 25, Qt::black).isNull()) << name;
        EXPECT_TRUE(symbolIcon(unknown, 25, Qt::black).isNull()) << name;
    }
    EXPECT_TRUE(symbolPixmap("folder", 0, Qt::black).isNull());
    EXPECT_TRUE(symbolPixmap("folder", -5, Qt::black).isNull());
    // A ratio of zero leaves no pixels to draw, like the zero and negative sizes before it.
    EXPECT_TRUE(symbolPixmap("folder", 25, Qt::black, 0.0).isNull());
}

// Takes a name and a pixel size. With 24 names and 3 sizes, each test of this suite runs 72 times.
class EverySymbol : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(EverySymbol, IsDrawnInTheColourCentredOnATransparentSquare) {
    const auto [name, pixelSize] = GetParam();
    const QPixmap pixmap = symbolPixmap(name, pixelSize, kTint);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(pixelSize, pixelSize));
    EXPECT_EQ(pixmap.devicePixelRatio(), 1.0);

    const QImage image = pixmap.toImage();
    const int last = pixelSize - 1;
    // Clear corners show that the background is transparent and that the shape doesn't fill the
    // square to its corners.
    for (QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << "corner " << corner.x() << "," << corner.y();

    const Coverage c = coverageOf(image, kTint);
    EXPECT_GE(c.maxAlpha, 220);
    EXPECT_EQ(c.offColour, 0);
    const double area = double(pixelSize) * pixelSize;
    // Bounds on the ink: at 25 pixels the area is 625, so the sum must lie between 50 and 500. A
    // nearly empty picture and a nearly filled square both fail.
    EXPECT_GT(c.alphaSum, 0.08 * area);
    EXPECT_LT(c.alphaSum, 0.8 * area);
    // QRectF keeps the half pixel that QRect::center() would round away. At 25 pixels the middle
    // is 12.5 and the box may be off by 3 either way.
    const QPointF offCentre = QRectF(c.box).center() - QPointF(pixelSize / 2.0, pixelSize / 2.0);
    EXPECT_LE(std::abs(offCentre.x()), 0.12 * pixelSize) << "box centre off by " << offCentre.x();
    EXPECT_LE(std::abs(offCentre.y()), 0.12 * pixelSize) << "box centre off by " << offCentre.y();
}

TEST_P(EverySymbol, ScalesWithTheDevicePixelRatio) {
    const auto [name, pixelSize] = GetParam();
    const QPixmap single = symbolPixmap(name, pixelSize, kTint, 1.0);
    const QPixmap twice = symbolPixmap(name, pixelSize, kTint, 2.0);
    ASSERT_FALSE(twice.isNull());
    EXPECT_EQ(twice.size(), QSize(2 * pixelSize, 2 * pixelSize));
    EXPECT_EQ(twice.devicePixelRatio(), 2.0);
    EXPECT_EQ(twice.deviceIndependentSize(), QSizeF(pixelSize, pixelSize));

    const Coverage one = coverageOf(single.toImage(), kTint);
    const Coverage two = coverageOf(twice.toImage(), kTint);
    // Twice the width and twice the height cover four times the pixels. Smoothed edges don't scale
    // exactly, so 3.4 to 4.6 is accepted.
    EXPECT_NEAR(two.alphaSum / one.alphaSum, 4.0, 0.6);
    // Box centres are whole pixels and each box edge can shift with the smoothing, so doubling the
    // smaller centre only comes close to the larger one.
    EXPECT_NEAR(two.box.center().x(), 2 * one.box.center().x(), 2.5);
    EXPECT_NEAR(two.box.center().y(), 2 * one.box.center().y(), 2.5);
}

TEST_P(EverySymbol, TranslucentColoursScaleEveryPixelAlike) {
    // Shapes drawn over each other must not add up to a darker spot.
    const auto [name, pixelSize] = GetParam();
    const QImage opaque =
        symbolPixmap(name, pixelSize, kTint).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage half = symbolPixmap(name, pixelSize, QColor(30, 120, 200, 128))
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    // Each pixel should have 128/255 of its opaque alpha: 255 becomes 128, and 100 becomes 50.
    // Where two shapes were blended one over the other at that alpha, the result would be near 192
    // instead. Two levels are allowed for rounding.
    int uneven = 0;
    for (int y = 0; y < pixelSize; ++y)
        for (int x = 0; x < pixelSize; ++x)
            uneven +=
                std::abs(qAlpha(half.pixel(x, y)) - qAlpha(opaque.pixel(x, y)) * 128 / 255) > 2;
    EXPECT_EQ(uneven, 0);
}

// The name function builds names such as person_fill_25, so a failure tells the symbol and the
// size.
INSTANTIATE_TEST_SUITE_P(AtTheWindowsSizes, EverySymbol,
                         ::testing::Combine(::testing::ValuesIn(kWindowSymbols),
                                            ::testing::Values(15, 25, 30)),
                         [](const auto& test) {
                             return testName(QString::fromLatin1(std::get<0>(test.param))) + "_" +
                                    std::to_string(std::get<1>(test.param));
                         });

// Pairs a filled and an outlined variant of one symbol.
class FilledAndOutlined : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(FilledAndOutlined, ShareTheOutlineButTheFilledCoversClearlyMore) {
    const auto [filled, outlined] = GetParam();
    constexpr int kPieceSize = 30;
    const QImage fullImage = symbolPixmap(filled, kPieceSize, kTint).toImage();
    const QImage openImage = symbolPixmap(outlined, kPieceSize, kTint).toImage();
    const Coverage full = coverageOf(fullImage, kTint);
    const Coverage open = coverageOf(openImage, kTint);
    // The extra ink alone could come from a thicker stroke, so the solid core is compared as well.
    EXPECT_GT(full.alphaSum, 1.2 * open.alphaSum)
        << "filled " << full.alphaSum << ", outlined " << open.alphaSum;
    const int fullCore = solidCoreOf(fullImage), openCore = solidCoreOf(openImage);
    // The constant matters when the outlined symbol has no core at all: the filled one still needs
    // more than 20 such pixels. With an outlined core of 10 it needs more than 50.
    EXPECT_GT(fullCore, 3 * openCore + 20) << "filled " << fullCore << ", outlined " << openCore;
    // The two variants replace each other in the same place, so their edges may differ by one
    // pixel at most or the symbol would seem to jump.
    EXPECT_LE(std::abs(full.box.left() - open.box.left()), 1);
    EXPECT_LE(std::abs(full.box.right() - open.box.right()), 1);
    EXPECT_LE(std::abs(full.box.top() - open.box.top()), 1);
    EXPECT_LE(std::abs(full.box.bottom() - open.box.bottom()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, FilledAndOutlined,
    ::testing::Values(std::tuple("person.fill", "person"),
                      std::tuple("nosign.app.fill", "nosign.app"),
                      std::tuple("arrow.right.circle.fill", "arrow.right.circle"),
                      std::tuple("command.circle.fill", "command.circle"),
                      std::tuple("gear.circle.fill", "gear.circle"),
                      std::tuple("arrowshape.left.arrowshape.right.fill",
                                 "arrowshape.left.arrowshape.right")),
    [](const auto& test) { return testName(QString::fromLatin1(std::get<0>(test.param))); });

// A symbol that is one glyph of the icon font, drawn alone, looks like that glyph.
struct FontGlyph {
    const char* name;
    char32_t codepoint;
};

// Only symbols that are one glyph drawn alone belong here. One composed of a circle and an inner
// glyph wouldn't match any single glyph closely enough.
const FontGlyph kFontGlyphs[] = {
    {"person.fill", 0xe7fd},
    {"person", 0xe7ff},
    {"folder", 0xe2c7},
    {"flag.filled.and.flag.crossed", 0xf06e},
    {"number", 0xe9ef},
    {"arrow.right.circle.fill", 0xeaaa},
    {"clock", 0xe8b5},
    {"list.bullet", 0xe241},
    {"info", 0xe88f},
    {"plus", 0xe145},
    {"square.and.arrow.down", 0xe171},
    {"document.badge.plus", 0xe89c},
    {"xmark", 0xe5cd},
    {"command", 0xeae7},
};

QImage glyphImage(const QRawFont& font, char32_t codepoint, int pixelSize) {
    // The square has the same side as the font's pixel size, the same frame in which
    // symbolPixmap() is asked to draw, so both can be compared pixel by pixel.
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(font.glyphIndexesForString(QString::fromUcs4(&codepoint, 1)));
    // Glyphs are placed by their baseline, so moving down by the ascent puts the top of the font's
    // line at the top of the image.
    run.setPositions({QPointF(0, font.ascent())});
    QPainter painter(&image);
    painter.setPen(kTint);
    painter.drawGlyphRun(QPointF(0, 0), run);
    return image;
}

// Overlap of the half-covered pixels of two images, over their union.
double sharedArea(const QImage& a, const QImage& b) {
    // Both images must have the same size, as the loop takes its limits from the first. With 45
    // shared pixels out of 50 covered in either, the result is 0.9.
    int both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool inA = qAlpha(a.pixel(x, y)) >= 128, inB = qAlpha(b.pixel(x, y)) >= 128;
            both += inA && inB;
            either += inA || inB;
        }
    // Two blank images give 0 rather than a division by zero, so they count as different and the
    // test fails.
    return either == 0 ? 0.0 : double(both) / either;
}

TEST(FontGlyphs, AreInTheIconFontAndDrawnAsThatGlyph) {
    constexpr int kSize = 30;
    const QRawFont font(QString::fromLatin1(kIconFontPath), kSize);
    ASSERT_TRUE(font.isValid()) << "the icon font is not installed";
    for (const FontGlyph& glyph : kFontGlyphs) {
        SCOPED_TRACE(glyph.name);
        // Checked first, because a character the font lacks would give no meaningful glyph to
        // compare with.
        ASSERT_TRUE(font.supportsCharacter(glyph.codepoint));
        const QImage symbol = symbolPixmap(glyph.name, kSize, kTint).toImage();
        // Overlap over union punishes shifts and differences in size as well as in shape, so the
        // symbol has to sit where the font puts the glyph.
        EXPECT_GT(sharedArea(symbol, glyphImage(font, glyph.codepoint, kSize)), 0.9);
    }
    // The glyphs that the drawn circles put inside them.
    for (char32_t inner : {0xe153, 0xe5c8, 0xeae7, 0xe8b8})
        EXPECT_TRUE(font.supportsCharacter(inner));
}

TEST(SymbolIcon, HoldsTheSymbolAndDerivesADisabledLook) {
    const QIcon icon = symbolIcon("square.and.arrow.down", 20, kTint);
    ASSERT_FALSE(icon.isNull());
    const QImage normal = icon.pixmap(QSize(20, 20), 1.0, QIcon::Normal).toImage();
    // Both sides are converted to one format, since images in different formats don't compare
    // equal.
    EXPECT_EQ(normal.convertToFormat(QImage::Format_ARGB32),
              symbolPixmap("square.and.arrow.down", 20, kTint)
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32));
    const QImage disabled = icon.pixmap(QSize(20, 20), 1.0, QIcon::Disabled).toImage();
    ASSERT_FALSE(disabled.isNull());
    // The disabled picture only has to differ from the normal one; how it differs is left open.
    EXPECT_NE(disabled.convertToFormat(QImage::Format_ARGB32),
              normal.convertToFormat(QImage::Format_ARGB32));

    // QIcon doesn't enlarge a pixmap beyond its own size, so getting 40 pixels means that the icon
    // can supply the symbol at twice the resolution.
    const QPixmap sharp = icon.pixmap(QSize(20, 20), 2.0);
    EXPECT_EQ(sharp.size(), QSize(40, 40));
}

}  // namespace
}  // namespace vorlan::ui
