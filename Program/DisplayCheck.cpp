#include "DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace alarmapp {
namespace {

const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The same connection Qt's X11 platform makes first, and made the same way (DISPLAY, the
// authority file), so it fails exactly where Qt's would.
bool xServerAnswers(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

const std::string advice = "; run it in a desktop session or under xvfb-run -a.";

}  // namespace

std::optional<std::string> missingDisplay() {
    // A platform the user named, or a Wayland session, is Qt's to judge.
    if (variable("QT_QPA_PLATFORM") != nullptr || variable("WAYLAND_DISPLAY") != nullptr) {
        return std::nullopt;
    }
    const char* display = variable("DISPLAY");
    if (display == nullptr) {
        return "Program has no display to show its alerts on (DISPLAY, WAYLAND_DISPLAY and "
               "QT_QPA_PLATFORM are unset)" +
               advice;
    }
    if (xServerAnswers(display)) return std::nullopt;
    return "Program has no display to show its alerts on (no X server answers at DISPLAY " +
           std::string(display) + ")" + advice;
}

}  // namespace alarmapp
