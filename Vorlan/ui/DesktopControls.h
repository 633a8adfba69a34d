#pragma once

class QSlider;
class QWidget;

namespace vorlan::ui {

// The wheel belongs to the panel that scrolls: the control takes it only while it has keyboard
// focus (clicked or tabbed to), else the wheel goes on to the scroll area around it. The wheel
// itself no longer gives focus.
void takeWheelOnlyWithFocus(QWidget* control);

// A click on the slider's groove puts the handle under the pointer instead of stepping a page.
void jumpToClickedPoint(QSlider* slider);

}  // namespace vorlan::ui
