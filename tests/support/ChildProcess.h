#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace kettartest {

// How a piece of work run in a child process ended.
struct ChildOutcome {
    bool finished = false;  // false: still running at the deadline, and killed then
    int exitCode = -1;      // the work's result, or -1 when it did not exit normally
    std::string output;     // what it wrote on standard output
};

// The sanitizers reserve terabytes of address space, so an address-space limit cannot be set
// under them; the deadline still holds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif

// The address space this process holds now, from /proc/self/statm (its first figure, in pages).
inline std::size_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs work in a forked child, with its standard output caught and its address space limited to
// what it holds at the fork plus extraBytes, so a reader that would block forever or fill the
// memory ends at the deadline or on a failed allocation, never with the test process. The
// work's result is the child's exit code; a child still running at the deadline is killed.
inline ChildOutcome runInChild(const std::function<int()>& work, std::chrono::milliseconds deadline,
                               std::size_t extraBytes) {
    ChildOutcome outcome;
    int out[2];
    if (::pipe(out) != 0) return outcome;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) return outcome;
    if (child == 0) {
        ::close(out[0]);
        ::dup2(out[1], STDOUT_FILENO);
        if (kAddressSpaceCanBeLimited) {
            const rlimit limit{addressSpaceInUse() + extraBytes, addressSpaceInUse() + extraBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        int code = 125;
        try {
            code = work();
        } catch (...) {
            code = 126;
        }
        std::fflush(stdout);
        ::_exit(code);
    }
    ::close(out[1]);
    const auto end = std::chrono::steady_clock::now() + deadline;
    const auto left = [&end] {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<long long>(0, rest.count()));
    };
    bool open = true;
    while (open && left() > 0) {
        pollfd readable{out[0], POLLIN, 0};
        if (::poll(&readable, 1, left()) <= 0) continue;
        char chunk[4096];
        const ssize_t got = ::read(out[0], chunk, sizeof chunk);
        if (got > 0)
            outcome.output.append(chunk, static_cast<std::size_t>(got));
        else
            open = false;
    }
    int status = 0;
    pid_t reaped = ::waitpid(child, &status, WNOHANG);
    while (reaped == 0 && left() > 0) {
        ::usleep(1000);
        reaped = ::waitpid(child, &status, WNOHANG);
    }
    if (reaped == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    } else {
        outcome.finished = true;
        if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    }
    ::close(out[0]);
    return outcome;
}

}  // namespace kettartest
