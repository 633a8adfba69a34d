#pragma once

// What the tests look at inside the views, found as the user's tools find it: by the widgets'
// object names and types, not through accessors in the production headers.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QString>
#include <QVariantAnimation>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChessBoardView.h"
#include "ChessSquareView.h"
#include "ContentView.h"
#include "MainMenuView.h"
#include "MenuButtonView.h"
#include "ParameterSettingsView.h"
#include "ParameterSliderView.h"
#include "RightView.h"
#include "SidebarView.h"
#include "SymbolLabel.h"

namespace vorlan::testing {

// The name a screen reader announces for the widget.
inline QString accessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The one child of that name and type; a missing one fails loudly rather than crash later.
// (The views carry no Q_OBJECT of their own, so the type is checked by dynamic_cast.)
template <class T>
T* child(const QObject* parent, const QString& name) {
    std::vector<T*> found;
    for (QObject* object : parent->findChildren<QObject*>(name))
        if (auto* typed = dynamic_cast<T*>(object)) found.push_back(typed);
    if (found.size() != 1)
        throw std::logic_error("expected one " + name.toStdString() + ", found " +
                               std::to_string(found.size()));
    return found.front();
}

// Lets a probe be used like the widget pointer it stands for, also with "->".
template <class Probe, class W>
struct ProbeOf {
    W* view;
    const Probe* operator->() const { return static_cast<const Probe*>(this); }
    operator W*() const { return view; }
    bool isVisible() const { return view->isVisible(); }
    int width() const { return view->width(); }
    int height() const { return view->height(); }
    template <class T>
    QList<T> findChildren() const {
        return view->template findChildren<T>();
    }
};

// A board square: its click area, its fade and what its rendering shows where the image stands.
struct SquareProbe : ProbeOf<SquareProbe, ui::ChessSquareView> {
    QPushButton* button() const { return child<QPushButton>(view, QStringLiteral("clickArea")); }
    QVariantAnimation* fade() const {
        return child<QVariantAnimation>(view, QStringLiteral("fade"));
    }
    // Whether the image is shown or on its way back: the way the last fade went. A square that
    // never faded shows it.
    bool showContent() const {
        const QVariant end = fade()->endValue();
        return !end.isValid() || end.toReal() == 1.0;
    }
    // The opacity the image is drawn at: the fade's value, full before any fade.
    qreal imageOpacity() const {
        const QVariant value = fade()->currentValue();
        return value.isValid() ? value.toReal() : 1.0;
    }
    // Pixels of the image area that the rendering shows apart from the fill around the image.
    int imagePixels() const {
        const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb fill = image.pixel(10, 10);  // in the click area, beside the image
        constexpr int inset = (ui::ChessSquareView::kSize - ui::ChessSquareView::kImageSize) / 2;
        int drawn = 0;
        for (int y = inset; y < ui::ChessSquareView::kSize - inset; ++y)
            for (int x = inset; x < ui::ChessSquareView::kSize - inset; ++x)
                drawn += std::abs(qGray(image.pixel(x, y)) - qGray(fill)) > 40;
        return drawn;
    }
    bool hasImage() const { return imagePixels() > 0; }
};

inline SquareProbe probe(ui::ChessSquareView* square) {
    return {{square}};
}

// The board's squares and the index labels along its edges.
struct BoardProbe : ProbeOf<BoardProbe, ui::ChessBoardView> {
    ui::ChessSquareView* square(Int row, Int column) const {
        return child<ui::ChessSquareView>(view, QStringLiteral("square%1%2").arg(row).arg(column));
    }
    QLabel* columnLabel(Int column) const {
        return child<QLabel>(view, QStringLiteral("columnLabel%1").arg(column));
    }
    QLabel* rowLabel(Int row) const {
        return child<QLabel>(view, QStringLiteral("rowLabel%1").arg(row));
    }
};

inline BoardProbe probe(ui::ChessBoardView* board) {
    return {{board}};
}

struct SidebarProbe : ProbeOf<SidebarProbe, ui::SidebarView> {
    QLabel* placeholderLabel() const { return child<QLabel>(view, QStringLiteral("placeholder")); }
    QWidget* infoBlock() const { return child<QWidget>(view, QStringLiteral("infoBlock")); }
    QLabel* fileLabel() const { return child<QLabel>(view, QStringLiteral("fileLabel")); }
    ui::SymbolLabel* sideSymbol() const {
        return child<ui::SymbolLabel>(view, QStringLiteral("sideSymbol"));
    }
    QLabel* sideLabel() const { return child<QLabel>(view, QStringLiteral("sideLabel")); }
    QLabel* roundLabel() const { return child<QLabel>(view, QStringLiteral("roundLabel")); }
    ui::SymbolLabel* phaseSymbol() const {
        return child<ui::SymbolLabel>(view, QStringLiteral("phaseSymbol"));
    }
    QLabel* phaseLabel() const { return child<QLabel>(view, QStringLiteral("phaseLabel")); }
    QListWidget* historyList() const {
        return child<QListWidget>(view, QStringLiteral("historyList"));
    }
    // The history rows top to bottom, newest first.
    std::vector<QListWidgetItem*> historyRows() const {
        QListWidget* list = historyList();
        std::vector<QListWidgetItem*> items;
        for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i));
        return items;
    }
};

struct MenuProbe : ProbeOf<MenuProbe, ui::MainMenuView> {
    ui::MenuButtonView* button(const char* name) const {
        return child<ui::MenuButtonView>(view, QString::fromLatin1(name));
    }
    ui::MenuButtonView* newGameButton() const { return button("newGame"); }
    ui::MenuButtonView* savedButton() const { return button("saved"); }
    ui::MenuButtonView* quickSaveButton() const { return button("quickSave"); }
    ui::MenuButtonView* saveAsButton() const { return button("saveAs"); }
    ui::MenuButtonView* loadButton() const { return button("load"); }
    ui::MenuButtonView* quitButton() const { return button("quit"); }
    QMessageBox* newGameAlert() const {
        return child<QMessageBox>(view, QStringLiteral("newGameAlert"));
    }
    QMessageBox* loadAlert() const { return child<QMessageBox>(view, QStringLiteral("loadAlert")); }
    QMessageBox* quitAlert() const { return child<QMessageBox>(view, QStringLiteral("quitAlert")); }
};

struct SliderProbe : ProbeOf<SliderProbe, ui::ParameterSliderView> {
    QLabel* titleLabel() const { return child<QLabel>(view, QStringLiteral("title")); }
    QLabel* valueLabel() const { return child<QLabel>(view, QStringLiteral("value")); }
    QSlider* slider() const { return child<QSlider>(view, QStringLiteral("slider")); }
    QLabel* descriptionLabel() const { return child<QLabel>(view, QStringLiteral("description")); }
};

struct PanelProbe : ProbeOf<PanelProbe, ui::ParameterSettingsView> {
    bool isBlack() const { return view->objectName().startsWith(QStringLiteral("black")); }
    ui::SymbolLabel* headingIcon() const {
        return child<ui::SymbolLabel>(view, QStringLiteral("headingIcon"));
    }
    QLabel* headingLabel() const { return child<QLabel>(view, QStringLiteral("heading")); }
    // In the order control, safety, surround, center.
    SliderProbe sliderView(int index) const {
        static const char* const kFactorNames[] = {"Control", "Safety", "Surround", "Center"};
        const QString side = isBlack() ? QStringLiteral("black") : QStringLiteral("white");
        return {{child<ui::ParameterSliderView>(
            view, side + QString::fromLatin1(kFactorNames[index]) + QStringLiteral("Factor"))}};
    }
    // "均衡型", "进攻型", "防守型".
    QPushButton* presetButton(int index) const {
        static const char* const kLabels[] = {"均衡型", "进攻型", "防守型"};
        for (QPushButton* button : view->findChildren<QPushButton*>())
            if (button->text() == QString::fromUtf8(kLabels[index])) return button;
        throw std::logic_error("no preset button");
    }
};

struct RightProbe : ProbeOf<RightProbe, ui::RightView> {
    static QString sideName(bool black) {
        return black ? QStringLiteral("black") : QStringLiteral("white");
    }
    QLabel* placeholder() const { return child<QLabel>(view, QStringLiteral("placeholder")); }
    QWidget* header() const { return child<QWidget>(view, QStringLiteral("header")); }
    QScrollArea* scrollArea() const {
        return child<QScrollArea>(view, QStringLiteral("scrollArea"));
    }
    QCheckBox* autoOperateSwitch(bool black) const {
        return child<QCheckBox>(view, sideName(black) + QStringLiteral("AutoOperate"));
    }
    QComboBox* strategyPicker(bool black) const {
        return child<QComboBox>(view, sideName(black) + QStringLiteral("Strategy"));
    }
    PanelProbe parameterSettings(bool black) const {
        return {
            {child<ui::ParameterSettingsView>(view, sideName(black) + QStringLiteral("Factors"))}};
    }
};

// Counts the window's queued refreshes as they are delivered: the window posts its refresh to
// itself as a queued call, and nothing else is queued to it, so each meta-call event it receives
// is one refresh. Counting the events rather than a hook in the window keeps the header clean.
class RefreshCounter : public QObject {
  public:
    explicit RefreshCounter(ui::ContentView& window) : window_(window) {
        window_.installEventFilter(this);
    }
    ~RefreshCounter() override { window_.removeEventFilter(this); }
    int count() const { return count_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::MetaCall) ++count_;
        return false;
    }

  private:
    ui::ContentView& window_;
    int count_ = 0;
};

inline SidebarProbe sidebarOf(const ui::ContentView& window) {
    return {{child<ui::SidebarView>(&window, QStringLiteral("sidebar"))}};
}
inline MenuProbe menuOf(const ui::ContentView& window) {
    return {{child<ui::MainMenuView>(&window, QStringLiteral("menu"))}};
}
inline RightProbe rightOf(const ui::ContentView& window) {
    return {{child<ui::RightView>(&window, QStringLiteral("right"))}};
}
inline BoardProbe boardOf(const ui::ContentView& window) {
    return {{child<ui::ChessBoardView>(&window, QStringLiteral("board"))}};
}

}  // namespace vorlan::testing
