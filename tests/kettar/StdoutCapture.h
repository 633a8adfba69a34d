#pragma once

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace kettar::test {

// Redirects file descriptor 1 into a temporary file, so that whatever the library writes through
// C++ streams or stdio lands there. text() reads the file without flushing anything itself: only
// output the writer has flushed is seen.
class StdoutCapture {
  public:
    StdoutCapture() {
        std::cout.flush();
        std::fflush(stdout);
        file_ = std::tmpfile();
        saved_ = dup(STDOUT_FILENO);
        if (file_ != nullptr && saved_ >= 0) {
            active_ = dup2(fileno(file_), STDOUT_FILENO) >= 0;
        }
    }
    ~StdoutCapture() {
        // Anything left unflushed goes into the file, not onto the test log.
        std::cout.flush();
        std::fflush(stdout);
        if (active_) {
            dup2(saved_, STDOUT_FILENO);
        }
        if (saved_ >= 0) {
            close(saved_);
        }
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    bool active() const { return active_; }

    std::string text() const {
        std::string out;
        char chunk[4096];
        off_t offset = 0;
        for (;;) {
            const ssize_t got = pread(fileno(file_), chunk, sizeof chunk, offset);
            if (got <= 0) {
                break;
            }
            out.append(chunk, static_cast<size_t>(got));
            offset += got;
        }
        return out;
    }

  private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
    bool active_ = false;
};

}  // namespace kettar::test
