/*
 * Builds a fixed-width column holding two alternatives, a placeholder and a block of game
 * information, and fills the block from a GameState. Construction creates each widget once and
 * stores pointers to the changing ones; refresh then chooses the alternative and, during a game,
 * pushes the state's values into them. Wrapping labels are given their text first and measured
 * afterwards, because the measurement reads the label's own text. The history keeps rows_ parallel
 * to the list widget, so a refresh can match entries by id, reuse existing items and redraw just
 * the rows whose shown text differs.
 */
#include "SidebarView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

#include "HistoryRowDelegate.h"
#include "Side.h"
#include "SideLook.h"
#include "Style.h"
#include "SymbolLabel.h"
#include "Text.h"

namespace vorlan::ui {

namespace {

// Draws nothing, but line breaking treats it as a place where a line may end.
constexpr QChar kZeroWidthSpace(0x200B);

// Lets a line break fall between any two characters, so that a path without blanks still
// wraps instead of running out of the panel.
QString breakableAnywhere(const QString& text) {
    // For example, "a/b" becomes a, break, /, break, b: separators stand between characters, with
    // none at either end. An empty text stays empty.
    QString out;
    out.reserve(text.size() * 2);
    // Stepping by grapheme rather than by QChar keeps surrogate pairs and combining marks whole; a
    // separator inside one would break the character apart.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        if (start > 0) out += kZeroWidthSpace;
        out += text.mid(start, end - start);
        start = end;
    }
    return out;
}

// Shows text (drawn as shown when given) and names the label by the plain text.
void showText(QLabel* label, const QString& text, const QString& shown = {}) {
    // The accessible name takes text, not drawn, so a screen reader gets the path without the
    // inserted break characters.
    const QString& drawn = shown.isEmpty() ? text : shown;
    // Comparing first spares the label a new layout and repaint when a refresh brings the same
    // value.
    if (label->text() != drawn) label->setText(drawn);
    if (label->accessibleName() != text) label->setAccessibleName(text);
}

// Gives a wrapping label the width of its widest line within the available width and the height
// of all its lines, so that it is centred like a stacked text and the column never squeezes it.
// Each line counts its full height (ascent, descent and leading of every font it draws with,
// fallbacks included), so descenders and underscores stay inside, and the label shrinks again
// with a shorter text.
void fitToWidth(QLabel* label, int available) {
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    // Word wrapping also breaks at zero-width spaces, so a path prepared by breakableAnywhere is
    // measured with the breaks it was given.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal width = 0;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line is measured and before the next createLine, since
        // it decides how much text this line takes and where the next begins.
        line.setLineWidth(available);
        width = std::max(width, line.naturalTextWidth());
        // Whole pixels per line, as the label draws them.
        height += std::ceil(line.ascent() + line.descent() + line.leading());
    }
    layout.endLayout();
    const QMargins margins = label->contentsMargins();
    const int fitted = std::min(
        available, static_cast<int>(std::ceil(width)) + 1 + margins.left() + margins.right());
    // Each line's height was already rounded up, so the cast drops no fraction.
    const int tall = static_cast<int>(height) + margins.top() + margins.bottom();
    label->setFixedSize(fitted, tall);
}

// The label starts empty and without a fitted size; whoever fills it calls showText and then
// fitToWidth.
QLabel* makeWrappingLabel(const QFont& font, QWidget* parent,
                          const QColor& color = style::primary()) {
    QLabel* label = style::label({}, font, color, parent);
    label->setWordWrap(true);
    // Centred in a box of its own whole-pixel height, the block of lines lands a fraction of a
    // pixel low and loses the underscores of its last line; drawn from the top it fits.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QString phaseText(GamePhase phase) {
    // There is no default label, so a compiler that checks switches can point out a phase added
    // later. The last phase leaves through break, which gives the function a return value on every
    // path.
    switch (phase) {
        case GamePhase::selectPiece:
            return QStringLiteral("选择棋子");
        case GamePhase::movePiece:
            return QStringLiteral("移动棋子");
        case GamePhase::placeArrow:
            break;
    }
    return QStringLiteral("放置障碍物");
}

// The file and round symbol sizes are also subtracted from the panel width when their labels are
// fitted, so drawing and wrapping stay in step if one changes.
constexpr int kFileSymbolSize = 10;
constexpr int kRoundSymbolSize = 20;
constexpr int kHistoryTextSize = 12;

}  // namespace

SidebarView::SidebarView(QWidget* parent) : QWidget(parent) {
    setFixedWidth(kWidth);
    // The column has to exist before the two build calls below, which append to it through
    // layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::kSpacing);
    buildPlaceholder();
    buildInfoBlock();
    // Takes up the spare height, so the content stays at the top of the panel.
    column->addStretch(1);
}

void SidebarView::buildPlaceholder() {
    placeholder_ = makeWrappingLabel(style::text(25, QFont::Medium), this);
    placeholder_->setObjectName(QStringLiteral("placeholder"));
    showText(placeholder_, QStringLiteral("请先打开一个存档，或开启新游戏……"));
    // This text never changes, so fitting it once here is enough; the file and round labels are
    // fitted on each refresh during a game.
    fitToWidth(placeholder_, kWidth);
    QHBoxLayout* row = style::centredRow();
    row->addWidget(placeholder_);
    row->addStretch();
    // layout() returns a plain QLayout, which has no addLayout; the cast holds because the
    // constructor installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void SidebarView::buildInfoBlock() {
    // Assigned before any row is built, because the row builders use info_ as the parent of their
    // widgets.
    info_ = new QWidget(this);
    info_->setObjectName(QStringLiteral("infoBlock"));
    auto* block = new QVBoxLayout(info_);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(style::kSpacing);
    block->addWidget(style::gap(5, info_));
    block->addLayout(buildFileRow());
    block->addLayout(buildStatusRow(
        QStringLiteral("flag.filled.and.flag.crossed"), QStringLiteral("当前行动方："), 25,
        style::text(25, QFont::Medium), sideSymbol_, sideLabel_, QStringLiteral("side")));
    block->addLayout(buildRoundRow());
    block->addLayout(buildStatusRow(QStringLiteral("flag.circle"), QStringLiteral("当前行动阶段："),
                                    15, style::text(15), phaseSymbol_, phaseLabel_,
                                    QStringLiteral("phase")));
    block->addLayout(buildHistoryHeading());
    block->addWidget(buildHistoryList());
    layout()->addWidget(info_);
}

QLayout* SidebarView::buildFileRow() {
    QHBoxLayout* row = style::centredRow();
    row->addWidget(
        new SymbolLabel(QStringLiteral("folder"), kFileSymbolSize, style::secondary(), info_));
    fileLabel_ = makeWrappingLabel(style::text(10), info_, style::secondary());
    fileLabel_->setObjectName(QStringLiteral("fileLabel"));
    row->addWidget(fileLabel_);
    row->addStretch();
    return row;
}

// The two pointer references are outputs: the caller passes its members and they receive the new
// widgets. An objectName of "side" names them "sideSymbol" and "sideLabel".
QLayout* SidebarView::buildStatusRow(const QString& symbol, const QString& caption, int size,
                                     const QFont& font, SymbolLabel*& shownSymbol,
                                     QLabel*& shownText, const QString& objectName) {
    QHBoxLayout* row = style::centredRow();
    row->addWidget(new SymbolLabel(symbol, size, style::primary(), info_));
    row->addWidget(style::label(caption, font, style::primary(), info_));
    // Just a starting symbol for both rows; refreshSideAndPhase replaces it with the one for the
    // current state.
    shownSymbol = new SymbolLabel(lookOf(true).piece, size, style::primary(), info_);
    shownSymbol->setObjectName(objectName + QStringLiteral("Symbol"));
    row->addWidget(shownSymbol);
    shownText = style::label({}, font, style::primary(), info_);
    shownText->setObjectName(objectName + QStringLiteral("Label"));
    row->addWidget(shownText);
    row->addStretch();
    return row;
}

QLayout* SidebarView::buildRoundRow() {
    QHBoxLayout* row = style::centredRow();
    row->addWidget(
        new SymbolLabel(QStringLiteral("number"), kRoundSymbolSize, style::primary(), info_));
    roundLabel_ = makeWrappingLabel(style::text(20, QFont::Medium), info_);
    roundLabel_->setObjectName(QStringLiteral("roundLabel"));
    row->addWidget(roundLabel_);
    row->addStretch();
    return row;
}

QLayout* SidebarView::buildHistoryHeading() {
    QHBoxLayout* row = style::centredRow();
    row->addWidget(new SymbolLabel(QStringLiteral("clock"), 15, style::primary(), info_));
    row->addWidget(
        style::label(QStringLiteral("历史操作："), style::text(15), style::primary(), info_));
    row->addStretch();
    return row;
}

QListWidget* SidebarView::buildHistoryList() {
    historyList_ = new QListWidget(info_);
    historyList_->setObjectName(QStringLiteral("historyList"));
    historyList_->setFixedHeight(kHistoryHeight);
    historyList_->setFrameShape(QFrame::NoFrame);
    // Set before any row is made, since showHistoryText measures with the list's font.
    historyList_->setFont(style::text(kHistoryTextSize));
    historyList_->setItemDelegate(new HistoryRowDelegate(historyList_));
    historyList_->setSelectionMode(QAbstractItemView::NoSelection);
    historyList_->setFocusPolicy(Qt::NoFocus);
    // Rows can differ in height, and scrolling by whole items would jump over a tall one.
    historyList_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    historyList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    historyList_->setAccessibleName(QStringLiteral("历史操作"));
    // Rows are measured once, for the width beside the scroll bar whether or not it shows.
    historyRowWidth_ =
        kWidth - historyList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                    historyList_->verticalScrollBar());
    return historyList_;
}

void SidebarView::refresh(const GameState& state) {
    const bool playing = state.isPlaying();
    style::showOneOf(playing, info_, placeholder_);
    // Outside a game the block keeps its last values while hidden; the next refresh with a game
    // brings them up to date.
    if (!playing) return;
    refreshFileRow(state);
    refreshSideAndPhase(state);
    showText(roundLabel_, QStringLiteral("当前回合数：") + QString::number(state.roundNum()));
    // The room left beside the symbol and one gap: 320 - 20 - 8 = 292.
    fitToWidth(roundLabel_, kWidth - kRoundSymbolSize - style::kSpacing);
    refreshHistory(state.historyEntries());
}

void SidebarView::refreshFileRow(const GameState& state) {
    if (state.withFile()) {
        const QString path = qt(state.currentUrl());
        const QString prefix = QStringLiteral("当前存档文件：");
        showText(fileLabel_, prefix + path, prefix + breakableAnywhere(path));
    } else {
        showText(fileLabel_, QStringLiteral("新游戏：尚未存档"));
    }
    // Fitted after either branch, as both may change the text. The room is 320 - 10 - 8 = 302.
    fitToWidth(fileLabel_, kWidth - kFileSymbolSize - style::kSpacing);
}

void SidebarView::refreshSideAndPhase(const GameState& state) {
    // Read once, so the symbols and the side's text come from the same side.
    const bool black = state.blackRound();
    const SideLook& look = lookOf(black);
    sideSymbol_->setSymbol(look.piece);
    showText(sideLabel_, qt(sideOf(black).text));
    phaseSymbol_->setSymbol(look.phaseSymbol(state.gamePhase()));
    showText(phaseLabel_, phaseText(state.gamePhase()));
}

// The item belongs to no list yet; the caller must insert it, which hands it to the list widget.
QListWidgetItem* SidebarView::makeHistoryRow(const HistoryEntry& entry) const {
    auto* row = new QListWidgetItem;
    // Enabled alone leaves out the default flags for selecting, dragging and checking.
    row->setFlags(Qt::ItemIsEnabled);
    showHistoryText(row, entry.description());
    return row;
}

void SidebarView::showHistoryText(QListWidgetItem* row, const std::string& text) const {
    // The size hint set here is all the list reads when it lays out the rows.
    HistoryRowDelegate::showLine(*row, text, historyList_->font(), historyRowWidth_);
}

std::string SidebarView::shownPartOf(const HistoryEntry& entry) {
    // Copies into a string of its own, so the row does not depend on the entry after the refresh.
    return std::string(HistoryRowDelegate::shownPart(entry.description()));
}

// Compares ids from the oldest end: with 5 entries and 3 rows, entries 2 to 4 must match rows 0 to
// 2, and entries 0 and 1 are new. The size test comes first so that the iterator cannot fall
// before the beginning. With no rows yet the comparison holds trivially, so the first fill takes
// the insertion path.
void SidebarView::refreshHistory(const std::vector<HistoryEntry>& history) {
    // The usual change: newer lines in front of the rows already shown.
    const bool onlyNewerLines =
        history.size() >= rows_.size() &&
        std::equal(
            rows_.begin(), rows_.end(), history.end() - static_cast<long>(rows_.size()),
            [](const HistoryRow& row, const HistoryEntry& entry) { return row.id == entry.id; });
    if (onlyNewerLines)
        insertNewerRows(history);
    else
        rearrangeRows(history);
    // Both branches leave rows_ the same length and order as history, which makes the shared index
    // valid. New rows already hold their text and are skipped; this catches an entry whose text
    // changed under the same id.
    for (std::size_t i = 0; i < history.size(); ++i) {
        HistoryRow& row = rows_[i];
        const std::string_view shown = HistoryRowDelegate::shownPart(history[i].description());
        if (row.text == shown) continue;
        row.text = shown;
        showHistoryText(row.item, history[i].description());
    }
}

void SidebarView::insertNewerRows(const std::vector<HistoryEntry>& history) {
    // Relies on the caller's size check: the subtraction is unsigned and would wrap if history
    // were shorter.
    const std::size_t added = history.size() - rows_.size();
    std::vector<HistoryRow> rows;
    rows.reserve(history.size());
    for (std::size_t i = 0; i < added; ++i) {
        // The index in history is also the row in the list, so new items land in front in order
        // and push the old ones down.
        rows.push_back({history[i].id, shownPartOf(history[i]), makeHistoryRow(history[i])});
        historyList_->insertItem(static_cast<int>(i), rows.back().item);
    }
    // Moves the bookkeeping alone; the items pointed to stay in the list untouched.
    rows.insert(rows.end(), std::make_move_iterator(rows_.begin()),
                std::make_move_iterator(rows_.end()));
    rows_ = std::move(rows);
}

void SidebarView::rearrangeRows(const std::vector<HistoryEntry>& history) {
    // A new game or a load: keep the rows whose entries are still there, in the new order.
    std::unordered_multimap<std::string, HistoryRow> kept;
    while (historyList_->count() > 0) historyList_->takeItem(historyList_->count() - 1);
    // takeItem has released the items without deleting them, so these records are now their sole
    // owners. A multimap keeps both rows should an id occur twice, where a map would drop one and
    // leak its item.
    for (HistoryRow& row : rows_) kept.emplace(row.id.text(), std::move(row));
    std::vector<HistoryRow> rows;
    rows.reserve(history.size());
    // With rows A, B, C and a history of D, B, a row is made for D, B's item is reused, and A and
    // C remain in kept.
    for (const HistoryEntry& entry : history) {
        const auto found = kept.find(entry.id.text());
        if (found == kept.end()) {
            rows.push_back({entry.id, shownPartOf(entry), makeHistoryRow(entry)});
        } else {
            rows.push_back(std::move(found->second));
            // Erased once used, so a repeated id cannot put the same item into the list twice.
            kept.erase(found);
        }
        historyList_->addItem(rows.back().item);
    }
    // What remains has no entry any more and is in no list, so nothing else would free it.
    for (const auto& entry : kept) delete entry.second.item;
    rows_ = std::move(rows);
}

}  // namespace vorlan::ui
