/*
 * Ties a test's side effects to a scope: one object captures printed lines through the log's sink,
 * another owns a scratch directory, and both undo their work on destruction. Files written below
 * that directory vanish with it. Recorders must not overlap, because the end of one clears the
 * sink.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Log.h"

namespace alarmapp::testing {

// Collects every printed line while it lives; when clock is given, each line is stamped with it.
class LineRecorder {
  public:
    explicit LineRecorder(std::function<std::chrono::milliseconds()> clock = {})
        : clock_(std::move(clock)) {
        // The sink holds this, so the recorder must not be copied. Each call appends to both
        // vectors, keeping their indexes paired.
        setLineSink([this](std::string_view text) {
            lines.emplace_back(text);
            times.push_back(clock_ ? clock_() : std::chrono::milliseconds(0));
        });
    }
    ~LineRecorder() { setLineSink({}); }
    LineRecorder(const LineRecorder&) = delete;
    LineRecorder& operator=(const LineRecorder&) = delete;

    std::vector<std::string> lines;
    std::vector<std::chrono::milliseconds> times;

  private:
    std::function<std::chrono::milliseconds()> clock_;
};

// A fresh directory under the system's temporary folder, removed with everything in it.
class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "alarm-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so pattern holds the real name only afterwards.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes when the statement ends, so the file can be read on return.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// "2025-12-19 06:03:00 +0000" is 25 bytes long.
constexpr std::size_t datePrefixLength = 25;

}  // namespace alarmapp::testing
