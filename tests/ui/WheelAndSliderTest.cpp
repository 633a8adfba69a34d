// The right-hand column as a mouse user meets it: the wheel scrolls the column, and a slider
// goes where it is clicked.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "MainMenuView.h"
#include "MenuButtonView.h"
#include "ParameterSettingsView.h"
#include "ParameterSliderView.h"
#include "RightView.h"
#include "SliderParts.h"
#include "ViewProbes.h"
#include "WindowFixture.h"

namespace vorlan::testing {
namespace {

using ui::ParameterSliderView;

class WheelAndSliderTest : public WindowFixture {
  protected:
    WheelAndSliderTest() {
        QTest::mouseClick(menuOf(*window)->newGameButton(), Qt::LeftButton);
        // Both factor panels shown: the column is taller than the window.
        state().setBlackStrategy(kMonteCarloStrategy);
        state().setWhiteStrategy(kMonteCarloStrategy);
        settle();
    }
    RightProbe right() { return rightOf(*window); }
    SliderProbe slider(bool black, int index) {
        return right()->parameterSettings(black)->sliderView(index);
    }
    double factorsOf(int index) {
        const GameState& s = state();
        const double whites[] = {s.whiteControlFactor(), s.whiteSafetyFactor(),
                                 s.whiteSurroundFactor(), s.whiteCenterFactor()};
        return whites[index];
    }
    QScrollBar* scrollBar() { return right()->scrollArea()->verticalScrollBar(); }

    // One notch (or several) of the wheel over a point of the widget, delivered as the window
    // system delivers it: to the widget under the pointer, passed on to its parents if ignored.
    static void wheel(QWidget* widget, QPoint at, int notches) {
        const QPoint global = widget->mapToGlobal(at);
        QWheelEvent event(QPointF(at), QPointF(global), QPoint(), QPoint(0, -120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Qt passes only the window system's own wheel events on to the parents.
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::sendEvent(widget, &event);
        settle();
    }
};

TEST_F(WheelAndSliderTest, WithoutFocusTheWheelScrollsTheColumnAndChangesNoSetting) {
    ASSERT_GT(scrollBar()->maximum(), 0) << "the column must be taller than the window";
    QComboBox* picker = right()->strategyPicker(true);
    QSlider* control = slider(true, 0)->slider();
    struct Case {
        const char* name;
        QWidget* under;
    };
    for (const Case& c : {Case{"picker", picker}, Case{"slider", control}}) {
        SCOPED_TRACE(c.name);
        scrollBar()->setValue(0);
        wheel(c.under, QPoint(c.under->width() / 2, c.under->height() / 2), 3);
        EXPECT_GT(scrollBar()->value(), 0) << "the column scrolled";
        EXPECT_EQ(state().blackStrategy(), kMonteCarloStrategy);
        EXPECT_EQ(picker->currentText().toStdString(), kMonteCarloStrategy);
        EXPECT_EQ(state().blackControlFactor(), 1.0);
        EXPECT_FALSE(c.under->hasFocus()) << "the wheel gives no focus";
    }
}

TEST_F(WheelAndSliderTest, WithFocusTheControlTakesTheWheel) {
    window->activateWindow();
    QSlider* control = slider(true, 0)->slider();
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus());
    scrollBar()->setValue(0);
    wheel(control, control->rect().center(), -1);
    EXPECT_GT(state().blackControlFactor(), 1.0) << "the focused slider moved";
    EXPECT_EQ(scrollBar()->value(), 0) << "and the column stayed";

    QComboBox* picker = right()->strategyPicker(false);
    picker->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(picker->hasFocus());
    wheel(picker, picker->rect().center(), -1);
    EXPECT_EQ(state().whiteStrategy(), kRandomStrategy) << "the focused picker switched";
    EXPECT_EQ(scrollBar()->value(), 0);
}

TEST_F(WheelAndSliderTest, AClickOnTheGrooveSetsTheValueUnderThePointer) {
    struct Case {
        int index;
        double fraction;
        double lower;
        double upper;
    };
    for (const Case c :
         {Case{0, 0.75, 1.0, 10.0}, Case{2, 0.5, 5.0, 100.0}, Case{3, 0.1, 1.0, 10.0}}) {
        SCOPED_TRACE(c.index);
        const SliderProbe view = slider(false, c.index);
        QSlider* control = view->slider();
        right()->scrollArea()->ensureWidgetVisible(control);
        const QRect groove = sliderPart(control, QStyle::SC_SliderGroove);
        const QPoint at(groove.left() + static_cast<int>(c.fraction * groove.width()),
                        groove.center().y());
        QTest::mouseClick(control, Qt::LeftButton, {}, at);
        settle();
        const double expected = c.lower + c.fraction * (c.upper - c.lower);
        const double written = factorsOf(c.index);
        // Within a handle's width of the point: the handle's centre lands on it.
        EXPECT_NEAR(written, expected, 0.08 * (c.upper - c.lower));
        EXPECT_EQ(view->valueLabel()->text(), ParameterSliderView::formatted(written));
    }
}

TEST_F(WheelAndSliderTest, TouchingASliderHoldingAValueBelowItsRangeWritesTheValueShown) {
    // "进攻型" leaves black's safety factor at 0.6, below the slider's 1.0.
    QTest::mouseClick(right()->parameterSettings(true)->presetButton(1), Qt::LeftButton);
    settle();
    ASSERT_EQ(state().blackSafetyFactor(), 0.6);
    QSlider* control = slider(true, 1)->slider();
    ASSERT_EQ(control->value(), control->minimum());

    window->activateWindow();
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, Qt::Key_Home);
    settle();
    EXPECT_EQ(state().blackSafetyFactor(), 1.0) << "Home";

    state().setBlackSafetyFactor(0.6);
    settle();
    // The handle stands at the left end; pressing it moves nothing.
    QTest::mouseClick(control, Qt::LeftButton, {},
                      QPoint(sliderPart(control, QStyle::SC_SliderGroove).left() + 2,
                             sliderPart(control, QStyle::SC_SliderGroove).center().y()));
    settle();
    EXPECT_EQ(state().blackSafetyFactor(), 1.0) << "a press on the handle";
    EXPECT_EQ(slider(true, 1)->valueLabel()->text(), "1.0");
}

}  // namespace
}  // namespace vorlan::testing
