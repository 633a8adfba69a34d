/*
 * Changes how controls answer the mouse through two shared helpers: an event filter that redirects
 * wheel turns and a proxy style that overrides one style hint. Each helper is made at first use
 * and parented to the application object, so that object has to exist before either public
 * function is called.
 */
#include "DesktopControls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QSlider>

namespace vorlan::ui {

namespace {

class WheelOnlyWithFocus : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        // The cast holds because takeWheelOnlyWithFocus(), which takes a QWidget, is what installs
        // this filter.
        auto* control = static_cast<QWidget*>(watched);
        if (control->hasFocus()) return false;
        // Handed to the scroll area around the control, which scrolls by it; without one, left
        // unaccepted for the parents.
        for (QWidget* up = control->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
                QCoreApplication::sendEvent(area->viewport(), event);
                // True ends delivery here, so the control does not also act on a turn that has
                // scrolled the area.
                return true;
            }
        }
        event->ignore();
        return true;
    }
};

class AbsoluteClickStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One of each for the whole application, owned by it.
WheelOnlyWithFocus* wheelFilter() {
    // QPointer turns null when the application deletes the filter, so a later call makes a new one
    // instead of returning a dangling pointer.
    static QPointer<WheelOnlyWithFocus> filter;
    if (!filter) filter = new WheelOnlyWithFocus(QCoreApplication::instance());
    return filter;
}

QStyle* absoluteClickStyle() {
    static QPointer<AbsoluteClickStyle> style;
    if (!style) {
        style = new AbsoluteClickStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

void takeWheelOnlyWithFocus(QWidget* control) {
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(wheelFilter());
}

void jumpToClickedPoint(QSlider* slider) {
    // QWidget::setStyle() does not take ownership, which is why the style needs the application as
    // its parent.
    slider->setStyle(absoluteClickStyle());
}

}  // namespace vorlan::ui
