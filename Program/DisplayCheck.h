#pragma once

#include <optional>
#include <string>

namespace alarmapp {

// Without a display Qt aborts, advising to reinstall it. This finds that case before
// QApplication is made: no platform chosen in QT_QPA_PLATFORM, no Wayland session, and no X
// server that accepts a connection at DISPLAY. Returns the sentence to print then, nothing when
// a display is there.
std::optional<std::string> missingDisplay();

}  // namespace alarmapp
