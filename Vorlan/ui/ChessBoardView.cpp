/*
 * Builds a fixed tree of widgets once, in the constructor, and afterwards only feeds it values. A
 * strip of column labels sits above a strip that holds the row labels and the framed squares.
 * Clicks leave through the callback given to the constructor, which is passed on to the row
 * widgets, and the state comes in through refresh(), which hands it to those same rows.
 */
#include "ChessBoardView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ChessBoardRowView.h"
#include "ChessSquareView.h"
#include "Style.h"

namespace vorlan::ui {

namespace {

constexpr int kSquare = ChessSquareView::kSize;
// Eight squares of 80 make a block of 640, the length the labels and the frame are measured
// against.
constexpr int kBlock = kBoardSize * kSquare;

// "columnLabel3", "rowLabel3": the names say which strip a label is in, as both count 0 to 7.
QLabel* makeIndexLabel(const QString& strip, Int index, QSize size, QWidget* parent) {
    auto* label = new QLabel(QString::number(index), parent);
    label->setObjectName(strip + QString::number(index));
    label->setFixedSize(size);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style::text(16, QFont::Medium));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style::primary());
    label->setPalette(palette);
    label->setAccessibleName(label->text());
    return label;
}

// Returns the layout it was given, so it can wrap a new expression. Qt's default margins and
// spacing would push the labels out of step with the squares.
QBoxLayout* bareLayout(QBoxLayout* layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

ChessBoardView::ChessBoardView(SquareTap onSquareTap, QWidget* parent)
    : QWidget(parent), onSquareTap_(std::move(onSquareTap)) {
    setFixedWidth(kWidth);
    // The height is the content's.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = bareLayout(new QVBoxLayout(this));
    // Both strips are centred, which lines the labels up with the squares: this one is 30 + 640
    // wide, the board strip 30 + 640 plus two equal paddings, and those cancel out.
    layout->addWidget(makeColumnLabels(), 0, Qt::AlignHCenter);
    layout->addWidget(makeBoard(), 0, Qt::AlignHCenter);
}

QWidget* ChessBoardView::makeColumnLabels() {
    auto* strip = new QWidget(this);
    auto* layout = bareLayout(new QHBoxLayout(strip));
    // The empty corner above the row labels.
    layout->addSpacerItem(
        new QSpacerItem(kLabelDepth, kLabelDepth, QSizePolicy::Fixed, QSizePolicy::Fixed));
    for (Int c = 0; c < kBoardSize; ++c) {
        layout->addWidget(
            makeIndexLabel(QStringLiteral("columnLabel"), c, QSize(kSquare, kLabelDepth), strip), 0,
            Qt::AlignVCenter);
    }
    return strip;
}

QWidget* ChessBoardView::makeBoard() {
    auto* strip = new QWidget(this);
    auto* layout = bareLayout(new QHBoxLayout(strip));
    layout->addWidget(makeRowLabels(strip), 0, Qt::AlignVCenter);
    layout->addWidget(makeFramedSquares(strip), 0, Qt::AlignVCenter);
    return strip;
}

QWidget* ChessBoardView::makeRowLabels(QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* layout = bareLayout(new QVBoxLayout(column));
    for (Int r = 0; r < kBoardSize; ++r) {
        layout->addWidget(
            makeIndexLabel(QStringLiteral("rowLabel"), r, QSize(kLabelDepth, kSquare), column), 0,
            Qt::AlignHCenter);
    }
    return column;
}

// The squares with the default padding around them and the frame on their outline: one frame
// width centred on it, so half lies over the outer squares and half in the padding.
QWidget* ChessBoardView::makeFramedSquares(QWidget* parent) {
    constexpr int pad = style::kPadding;
    auto* framed = new QWidget(parent);
    framed->setFixedSize(kBlock + 2 * pad, kBlock + 2 * pad);
    auto* layout = bareLayout(new QVBoxLayout(framed));
    // Must follow bareLayout(), which would set these margins back to zero.
    layout->setContentsMargins(pad, pad, pad, pad);
    for (Int r = 0; r < kBoardSize; ++r) {
        rows_[r] = new ChessBoardRowView(r, onSquareTap_, framed);
        layout->addWidget(rows_[r]);
    }

    // With a frame width of 2, half is 1: the edges start at pad - 1, run for 642 and end at pad +
    // 641, so they meet at the corners.
    constexpr int half = kFrameWidth / 2;
    constexpr int outer = pad - half;
    constexpr int length = kBlock + kFrameWidth;
    const QRect edges[] = {{outer, outer, length, kFrameWidth},
                           {outer, pad + kBlock - half, length, kFrameWidth},
                           {outer, outer, kFrameWidth, length},
                           {pad + kBlock - half, outer, kFrameWidth, length}};
    for (const QRect& edge : edges) {
        // Created after the rows, so they lie over them.
        QWidget* line = style::makeLine(Qt::Horizontal, style::black(), framed);
        // All four are made as horizontal lines; the fixed size is what turns the last two
        // upright. They are in no layout, so they stay where move() puts them.
        line->setFixedSize(edge.size());
        line->move(edge.topLeft());
    }
    return framed;
}

void ChessBoardView::refresh(const GameState& state) {
    const Board& chessBoard = state.chessBoard();
    const Board& availableMoves = state.availableMoves();
    // Relies on the constructor having filled all eight entries.
    for (auto* row : rows_)
        row->setValues(chessBoard, state.blackRound(), state.gamePhase(), availableMoves);
}

}  // namespace vorlan::ui
