#pragma once

#include <QString>

#include "GamePhase.h"

namespace vorlan::ui {

// How each side looks in the window: black's symbols are the filled ones, white's the outlines.
// What a side is (its texts, codes and properties) is the engine's Side; this holds only what the
// window draws for it, so no view chooses a side's symbol or label by hand.
struct SideLook {
    QString piece;              // on the board, and in the panel beside the side to move
    QString moving;             // the move phase in the information panel
    QString obstacle;           // on the board, and the place phase
    QString autoOperateSymbol;  // the automatic-play switch row
    QString autoOperateLabel;   // the switch's label
    QString strategySymbol;     // the strategy row
    int strategySymbolSize;     // white's has no size of its own and takes the default
    QString factorsSymbol;      // the heading of the evaluation-factor panel

    // The symbol beside the phase's name in the information panel.
    const QString& phaseSymbol(GamePhase phase) const;
};

const SideLook& lookOf(bool black);

}  // namespace vorlan::ui
