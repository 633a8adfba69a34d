#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "GamePhase.h"
#include "Types.h"

class QPushButton;
class QAbstractAnimation;
class QVariantAnimation;

namespace vorlan::ui {

// One 80 x 80 square of the board ("square25" at row 2, column 5): its fill, its border, the image
// of what stands on it and a 75 x 75 click area (the child button "clickArea") enabled when the
// phase accepts the square. A change of the cell code fades the image out and in again (the child
// animation "fade"). The square paints the image itself, at the animated opacity: an opacity effect
// would cache a picture at the square's old place, and the board moves whenever the window's height
// changes.
class ChessSquareView : public QWidget {
  public:
    static constexpr int kSize = 80;
    static constexpr int kClickAreaSize = 75;
    static constexpr int kImageSize = 30;
    static constexpr int kFadeMs = 300;
    static constexpr int kFadeInDelayMs = 150;

    ChessSquareView(Int row, Int column, std::function<void()> action, QWidget* parent = nullptr);

    // The values of one redraw; the first call shows them without a fade.
    void setValues(Int cellCode, bool blackRound, GamePhase gamePhase, Int mark);

    // The fill: the mark's colour, else the checkerboard's.
    QColor getSquareColor() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Whether the current phase accepts a click on this square.
    bool isInteractive() const;
    void showCellCode();
    void startFade();
    void setShowContent(bool shown);
    static QRect imageRect();

    Int row_;
    Int column_;
    std::function<void()> action_;

    Int cellCode_ = cell::empty;
    bool blackRound_ = true;
    GamePhase gamePhase_ = GamePhase::selectPiece;
    Int mark_ = mark::none;
    bool hasValues_ = false;
    bool showContent_ = true;
    QColor fill_;

    QPixmap image_;
    qreal opacity_ = 1.0;

    QPushButton* button_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    QAbstractAnimation* turnBack_ = nullptr;
};

}  // namespace vorlan::ui
