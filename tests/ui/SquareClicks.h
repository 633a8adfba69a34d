#pragma once

#include <QAbstractButton>
#include <QTest>

#include "ChessBoardView.h"
#include "ChessSquareView.h"
#include "ContentView.h"
#include "ViewProbes.h"

namespace vorlan::testing {

// The click area at the centre of a square, as the user's pointer finds it.
inline QAbstractButton* squareButton(const ui::ContentView& window, Int row, Int column) {
    ui::ChessSquareView* square = boardOf(window)->square(row, column);
    return qobject_cast<QAbstractButton*>(square->childAt(square->rect().center()));
}

// A left click at the centre of a square; false when nothing clickable is there.
inline bool clickSquare(const ui::ContentView& window, Int row, Int column) {
    QAbstractButton* button = squareButton(window, row, column);
    if (button == nullptr) return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return true;
}

}  // namespace vorlan::testing
