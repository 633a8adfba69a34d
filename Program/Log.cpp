/*
 * Serialises line output across threads: one mutex guards both the replaceable sink and the write
 * to standard output, while datePrefix supplies the UTC stamp for dated lines.
 */
#include "Log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace alarmapp {
namespace {

std::mutex& lineMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(std::string_view)>& lineSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

}  // namespace

void printLine(std::string_view text) {
    std::string line(text);
    line += '\n';
    std::lock_guard lock(lineMutex());
    if (auto& sink = lineSink()) {
        // The lock is held here, so a sink must not call printLine or setLineSink; it gets the
        // text without the newline.
        sink(text);
        return;
    }
    // One write per line, flushed at once: the output is usually a pipe or a file.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void setLineSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(lineMutex());
    lineSink() = std::move(sink);
}

std::string datePrefix(std::chrono::system_clock::time_point instant) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    // The offset is literal text, correct because gmtime_r yields UTC fields.
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return std::string(text, length);
}

}  // namespace alarmapp
