/*
 * Builds a push button that runs the given action on a click, and sizes it so that buttons with
 * short titles come out equally wide.
 */
#include "MenuButtonView.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

#include "Style.h"
#include "Symbols.h"

namespace vorlan::ui {

MenuButtonView::MenuButtonView(const QString& title, const QString& icon,
                               std::function<void()> action, bool disabled, QWidget* parent)
    : QPushButton(title, parent), action_(std::move(action)) {
    setFont(style::text(kLabelTextSize));
    setIcon(symbolIcon(icon, kLabelTextSize, style::primary()));
    setIconSize(QSize(kLabelTextSize, kLabelTextSize));
    setAccessibleName(title);
    setDisabled(disabled);
    connect(this, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a button without an action ignores its
        // click.
        if (action_) action_();
    });
}

QSize MenuButtonView::sizeHint() const {
    ensurePolished();
    // The label as QPushButton measures it (symbol, its gap, title), widened to the label area.
    const QSize title = fontMetrics().size(Qt::TextShowMnemonic, text());
    QSize label(iconSize().width() + 4 + title.width(),
                std::max(iconSize().height(), title.height()));
    // A title 60 wide gives 15 + 4 + 60 = 79, raised to 150; one 140 wide gives 159 and stays. The
    // style adds its frame around that.
    label.setWidth(std::max(label.width(), kLabelWidth));
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, label, this);
}

QSize MenuButtonView::minimumSizeHint() const {
    return sizeHint();
}

}  // namespace vorlan::ui
