#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vorlan::ui {

// The engine's texts are UTF-8; this is the window's one way to show them.
inline QString qt(const std::string& text) {
    return QString::fromStdString(text);
}
inline QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vorlan::ui
