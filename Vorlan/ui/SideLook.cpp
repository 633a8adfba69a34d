/*
 * Holds one constant look for each side and hands out references to it. lookOf chooses between the
 * two, each built on first use and kept until the program exits, so a caller may hold on to the
 * reference. phaseSymbol then picks one of that look's own strings, without a copy.
 */
#include "SideLook.h"

#include "Style.h"

namespace vorlan::ui {

namespace {

constexpr int kRowSymbolSize = 15;

const SideLook& blackLook() {
    // The initializers must stay in the order in which SideLook declares its members.
    static const SideLook look{
        .piece = QStringLiteral("person.fill"),
        .moving = QStringLiteral("arrow.right.circle.fill"),
        .obstacle = QStringLiteral("nosign.app.fill"),
        .autoOperateSymbol = QStringLiteral("command.circle.fill"),
        .autoOperateLabel = QStringLiteral("黑方自动下棋"),
        .strategySymbol = QStringLiteral("gear.circle.fill"),
        .strategySymbolSize = kRowSymbolSize,
        .factorsSymbol = QStringLiteral("arrowshape.left.arrowshape.right.fill"),
    };
    return look;
}

const SideLook& whiteLook() {
    static const SideLook look{
        .piece = QStringLiteral("person"),
        .moving = QStringLiteral("arrow.right.circle"),
        .obstacle = QStringLiteral("nosign.app"),
        .autoOperateSymbol = QStringLiteral("command.circle"),
        .autoOperateLabel = QStringLiteral("白方自动下棋"),
        .strategySymbol = QStringLiteral("gear.circle"),
        .strategySymbolSize = style::kDefaultSymbolSize,
        .factorsSymbol = QStringLiteral("arrowshape.left.arrowshape.right"),
    };
    return look;
}

}  // namespace

// placeArrow leaves the switch for the last return, so every path yields a symbol. For white,
// movePiece gives "arrow.right.circle" and placeArrow gives "nosign.app".
const QString& SideLook::phaseSymbol(GamePhase phase) const {
    switch (phase) {
        case GamePhase::selectPiece:
            return piece;
        case GamePhase::movePiece:
            return moving;
        case GamePhase::placeArrow:
            break;
    }
    return obstacle;
}

const SideLook& lookOf(bool black) {
    return black ? blackLook() : whiteLook();
}

}  // namespace vorlan::ui
