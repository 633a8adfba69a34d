#include "ChessSquareView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPauseAnimation>
#include <QPushButton>
#include <QVariantAnimation>
#include <array>

#include "GameManager.h"
#include "Side.h"
#include "SideLook.h"
#include "Style.h"
#include "Symbols.h"
#include "Text.h"

namespace vorlan::ui {

namespace {

// The symbol drawn for a cell code; empty for an empty square.
QString symbolFor(Int cellCode) {
    for (const Side* side : kSides) {
        if (cellCode == side->piece) return lookOf(side->black).piece;
        if (cellCode == side->obstacle) return lookOf(side->black).obstacle;
    }
    return {};
}

// What a screen reader says stands on the square.
QString standsOn(Int cellCode) {
    for (const Side* side : kSides) {
        if (cellCode == side->piece) return qt(side->text) + QStringLiteral("棋子");
        if (cellCode == side->obstacle) return qt(side->text) + QStringLiteral("障碍");
    }
    return QStringLiteral("空");
}

// The four images, drawn once and shared by all 64 squares; a refresh only hands them out.
struct ImageCache {
    qreal devicePixelRatio = 0;
    std::array<QPixmap, 4> images;
};

ImageCache& imageCache() {
    static ImageCache cache;
    return cache;
}

// Pixmaps must not outlive the application, and a static would.
void dropImages() {
    imageCache() = {};
}

QPixmap imageFor(Int cellCode, qreal devicePixelRatio) {
    if (symbolFor(cellCode).isEmpty()) return {};
    ImageCache& cache = imageCache();
    if (cache.devicePixelRatio != devicePixelRatio) {
        if (cache.devicePixelRatio == 0) qAddPostRoutine(dropImages);
        for (Int code = cell::blackPiece; code <= cell::whiteObstacle; ++code) {
            cache.images[code - 1] = symbolPixmap(symbolFor(code), ChessSquareView::kImageSize,
                                                  style::primary(), devicePixelRatio);
        }
        cache.devicePixelRatio = devicePixelRatio;
    }
    return cache.images[cellCode - 1];
}

// A plain button: no bezel, no pressed look, only the faint fill that makes it a click area.
const QString& clickAreaStyleSheet() {
    static const QString sheet =
        QStringLiteral("QPushButton { background-color: %1; border: none; }")
            .arg(style::css(style::blue(0.01)));
    return sheet;
}

}  // namespace

ChessSquareView::ChessSquareView(Int row, Int column, std::function<void()> action, QWidget* parent)
    : QWidget(parent), row_(row), column_(column), action_(std::move(action)) {
    setFixedSize(kSize, kSize);
    setObjectName(QStringLiteral("square%1%2").arg(row).arg(column));

    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("clickArea"));
    // Widgets sit on whole pixels: 3 to 77 are exactly the points inside the 2.5 px rim.
    const int clickInset = (kSize - kClickAreaSize + 1) / 2;
    button_->setGeometry(clickInset, clickInset, kClickAreaSize, kClickAreaSize);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setStyleSheet(clickAreaStyleSheet());
    QObject::connect(button_, &QPushButton::clicked, this, [this] {
        if (action_) action_();
    });

    fade_ = new QVariantAnimation(this);
    fade_->setObjectName(QStringLiteral("fade"));
    fade_->setDuration(kFadeMs);
    fade_->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toReal();
        update(imageRect());
    });
    // The turn back 0.15 s into a fade, on the window's animation clock, not the game's queue.
    turnBack_ = new QPauseAnimation(kFadeInDelayMs, this);
    QObject::connect(turnBack_, &QAbstractAnimation::finished, this,
                     [this] { setShowContent(true); });

    fill_ = getSquareColor();
    button_->setEnabled(isInteractive());
    showCellCode();
}

void ChessSquareView::setValues(Int cellCode, bool blackRound, GamePhase gamePhase, Int mark) {
    const bool codeChanged = cellCode != cellCode_;
    cellCode_ = cellCode;
    blackRound_ = blackRound;
    gamePhase_ = gamePhase;
    mark_ = mark;

    if (const QColor fill = getSquareColor(); fill != fill_) {
        fill_ = fill;
        update();
    }
    button_->setEnabled(isInteractive());  // a no-op when unchanged
    if (codeChanged) {
        showCellCode();
        if (hasValues_) startFade();
    }
    hasValues_ = true;
}

QColor ChessSquareView::getSquareColor() const {
    if (mark_ == mark::reachable) return style::green(0.5);
    if (mark_ == mark::blocked) return style::red(0.5);
    if ((row_ + column_) % 2 != 0) return style::gray(0.3);
    return style::white();
}

bool ChessSquareView::isInteractive() const {
    return acceptsTap(gamePhase_, blackRound_, cellCode_, mark_);
}

void ChessSquareView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    // The border is a 1 px line centred on the outline: its inner half lies on this square, the
    // outer half on the neighbour, which draws its own. Filling that half band antialiased looks
    // the same as stroking the outline and costs a fraction of it.
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = style::black(0.2);
    constexpr qreal half = 0.5;
    constexpr qreal size = kSize;
    painter.fillRect(QRectF(0, 0, size, half), border);
    painter.fillRect(QRectF(0, size - half, size, half), border);
    painter.fillRect(QRectF(0, half, half, size - 2 * half), border);
    painter.fillRect(QRectF(size - half, half, half, size - 2 * half), border);

    // Under the click area, whose fill is all but transparent; the button draws no image, so a
    // disabled one does not grey it.
    if (image_.isNull() || opacity_ <= 0.0) return;
    painter.setOpacity(opacity_);
    painter.drawPixmap(imageRect(), image_);
}

QRect ChessSquareView::imageRect() {
    constexpr int inset = (kSize - kImageSize) / 2;
    return {inset, inset, kImageSize, kImageSize};
}

void ChessSquareView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only now is the screen certain; images made for another pixel ratio would blur.
    if (!image_.isNull() && image_.devicePixelRatio() != devicePixelRatioF()) showCellCode();
    setShowContent(true);
}

void ChessSquareView::showCellCode() {
    image_ = imageFor(cellCode_, devicePixelRatioF());
    update(imageRect());
    const QString standing = standsOn(cellCode_);
    button_->setAccessibleName(QStringLiteral("%1,%2 %3").arg(row_).arg(column_).arg(standing));
}

void ChessSquareView::startFade() {
    // A change while the image is still fading out turns back with the first one.
    if (!showContent_) return;
    setShowContent(false);
    turnBack_->start();
}

void ChessSquareView::setShowContent(bool shown) {
    if (shown == showContent_) return;
    showContent_ = shown;
    // From wherever the image stands now, as a fade that is cut short turns back smoothly.
    fade_->stop();
    fade_->setStartValue(opacity_);
    fade_->setEndValue(shown ? 1.0 : 0.0);
    fade_->start();
}

}  // namespace vorlan::ui
