#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "AlarmProgram.h"
#include "TestSupport.h"

namespace alarmapp {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;
using testing::TemporaryDirectory;
using testing::writeFile;

const std::filesystem::path fixture = std::filesystem::path(ALARM_TEST_DATA) / "tone.mp3";

// Far beyond what the program needs even on a loaded machine; waits end as soon as the
// expected output is there.
constexpr auto generousLimit = std::chrono::seconds(60);

int millisecondsUntil(steady_clock::time_point end) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - steady_clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 1000));
}

// The real Program with HOME set to a test folder and a minimal environment (no DISPLAY, no
// WAYLAND_DISPLAY), its standard output and standard error collected as they come; the error
// output is passed on to the test's own, so sanitizer reports stay visible. Killed when the
// test is done with it.
class RunningProgram {
  public:
    // Qt's offscreen platform, or only what the extra environment names.
    enum class Display { offscreen, fromEnvironment };

    RunningProgram(const std::filesystem::path& home,
                   std::vector<std::string> extraEnvironment = {},
                   Display display = Display::offscreen) {
        int out[2];
        int err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        std::vector<std::string> environment = {"HOME=" + home.string(),
                                                "XDG_RUNTIME_DIR=" + home.string()};
        if (display == Display::offscreen) environment.push_back("QT_QPA_PLATFORM=offscreen");
        for (const char* name : {"PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TZ"}) {
            if (const char* value = std::getenv(name))
                environment.push_back(std::string(name) + "=" + value);
        }
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = PROGRAM_PATH;
        char* argv[] = {path.data(), nullptr};

        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            // Run from the test folder: the program must not look at its working directory.
            if (chdir(home.c_str()) != 0) _exit(126);
            execve(path.c_str(), argv, envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        output_ = out[0];
        errorOutput_ = err[0];
    }
    ~RunningProgram() {
        if (pid_ > 0 && running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
        if (errorOutput_ >= 0) close(errorOutput_);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Reads until `count` lines have arrived, the program has closed its output, or the limit.
    void waitForLines(std::size_t count, std::chrono::seconds limit = generousLimit) {
        const auto end = steady_clock::now() + limit;
        while (arrivals_.size() < count && steady_clock::now() < end) {
            if (!readSome(millisecondsUntil(end))) return;
        }
    }

    // Reads until the given moment: for what the program does without printing anything.
    void readUntil(steady_clock::time_point end) {
        while (steady_clock::now() < end) {
            if (!readSome(millisecondsUntil(end))) return;
        }
    }

    // Reads everything and waits for the end. The exit status, 128 + the signal's number for a
    // signal; nothing when the program still runs at the limit.
    std::optional<int> waitForExit(std::chrono::seconds limit = generousLimit) {
        const auto end = steady_clock::now() + limit;
        while (running()) {
            if (steady_clock::now() >= end) return std::nullopt;
            // With both pipes closed there is nothing to wait on but the process itself.
            if (!readSome(std::min(millisecondsUntil(end), 20))) {
                std::this_thread::sleep_for(10ms);
            }
        }
        while (readSome(0)) {
        }
        return status_;
    }

    bool running() {
        if (status_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }

    // The output so far, as lines, with every date prefix checked and replaced by "<date>".
    std::vector<std::string> lines() const {
        static const std::regex date(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \+0000:)");
        std::vector<std::string> result;
        for (const std::string& line : split(text_)) {
            result.push_back(std::regex_replace(line, date, "<date>:"));
        }
        return result;
    }
    std::vector<std::string> errorLines() const { return split(errors_); }

    // When the line of the given index was read.
    steady_clock::time_point arrival(std::size_t line) const { return arrivals_.at(line); }

  private:
    static std::vector<std::string> split(const std::string& text) {
        std::vector<std::string> result;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            result.push_back(text.substr(start, end - start));
        }
        return result;
    }

    // Waits at most timeoutMs for output on either pipe and reads what is there. False once
    // both pipes are closed.
    bool readSome(int timeoutMs) {
        pollfd fds[2] = {{output_, POLLIN, 0}, {errorOutput_, POLLIN, 0}};
        if (output_ < 0 && errorOutput_ < 0) return false;
        if (poll(fds, 2, timeoutMs) <= 0) return true;
        readFrom(fds[0], output_, text_);
        readFrom(fds[1], errorOutput_, errors_);
        return true;
    }

    void readFrom(const pollfd& ready, int& fd, std::string& into) {
        if (fd < 0 || (ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
        char buffer[4096];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            close(fd);
            fd = -1;
            return;
        }
        into.append(buffer, static_cast<std::size_t>(count));
        if (&into == &errors_) {
            [[maybe_unused]] const auto passed =
                write(STDERR_FILENO, buffer, static_cast<std::size_t>(count));
            return;
        }
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] == '\n') arrivals_.push_back(steady_clock::now());
        }
    }

    pid_t pid_ = -1;
    int output_ = -1;
    int errorOutput_ = -1;
    std::optional<int> status_;
    std::string text_;
    std::string errors_;
    std::vector<steady_clock::time_point> arrivals_;
};

// A private X server for one test. Xvfb picks a free display number itself and writes it to
// the given descriptor once it accepts connections.
class XServer {
  public:
    XServer() {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(ready[1], 3);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                   "640x480x24", nullptr);
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        const auto end = steady_clock::now() + generousLimit;
        while (number.find('\n') == std::string::npos && steady_clock::now() < end) {
            pollfd fd{ready[0], POLLIN, 0};
            if (poll(&fd, 1, millisecondsUntil(end)) <= 0) continue;
            char buffer[32];
            const ssize_t count = read(ready[0], buffer, sizeof buffer);
            if (count <= 0) break;
            number.append(buffer, static_cast<std::size_t>(count));
        }
        close(ready[0]);
        if (number.find('\n') != std::string::npos)
            display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~XServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":<number>", empty when the server did not start.
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// A display number no X server here uses: neither its lock file nor its socket exists.
std::string unusedDisplay() {
    for (int number = 200;; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X" + n + "-lock") &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + n)) {
            return ":" + n;
        }
    }
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "";
    for (std::size_t start = 0; start <= directories.size();) {
        const std::size_t end = std::min(directories.find(':', start), directories.size());
        if (access((directories.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

const std::string alarmsFile = R"([{"name":"起床","hour":7,"minute":5,"triggered":false},)"
                               R"({"name":"午夜","hour":0,"minute":0,"triggered":true}])";
const std::vector<std::string> listing = {"<date>: 读取JSON成功", "闹钟数据：", "",
                                          "名称：起床",           "时间：7:5",  "",
                                          "名称：午夜",           "时间：0:0"};

std::vector<std::string> withoutFolderLines(const std::filesystem::path& home) {
    return {"<date>: 读取声音文件失败",
            "<date>: 读取JSON失败(cannot open \"" + home.string() +
                "/Kettar-Alarm-Dec-2025/alarms.json\": No such file or directory)"};
}

TEST(AlarmProgramEndToEnd, WithoutTheFolderBothFailureLinesAndItKeepsRunning) {
    TemporaryDirectory home;
    // Files in the working directory must not be taken for the alarm folder's.
    writeFile(home.path() / "alarms.json", alarmsFile);
    RunningProgram program(home.path());
    const auto expected = withoutFolderLines(home.path());
    program.waitForLines(expected.size());
    EXPECT_TRUE(program.running());
    EXPECT_EQ(program.lines(), expected);
    EXPECT_FALSE(std::filesystem::exists(home.path() / "Kettar-Alarm-Dec-2025"));
}

TEST(AlarmProgramEndToEnd, WithSoundAndAlarmsReportsTestPlaysAndLists) {
    TemporaryDirectory home;
    const auto folder = home.path() / "Kettar-Alarm-Dec-2025";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(fixture, folder / "sound.mp3");
    writeFile(folder / "alarms.json", alarmsFile);
    RunningProgram program(home.path());
    std::vector<std::string> expected = {"<date>: 读取声音文件成功", "尝试播放：（2秒后停止）"};
    expected.insert(expected.end(), listing.begin(), listing.end());
    program.waitForLines(expected.size());
    ASSERT_EQ(program.lines(), expected);
    // The test play stops silently two seconds after its line; the program must live on past
    // that, printing nothing more.
    program.readUntil(program.arrival(1) + AlarmProgram::startupPlayTime + 1s);
    EXPECT_TRUE(program.running());
    EXPECT_EQ(program.lines(), expected);
}

TEST(AlarmProgramEndToEnd, BrokenSoundOrNoMediaPluginsRunsOnWithoutSound) {
    struct Case {
        const char* label;
        bool realSound;
        std::vector<std::string> environment;
    };
    TemporaryDirectory empty;
    // Every installed GStreamer plugin but the MP3 parser and decoder.
    TemporaryDirectory noMp3;
    const std::filesystem::path installed = "/usr/lib/x86_64-linux-gnu/gstreamer-1.0";
    if (std::filesystem::is_directory(installed)) {
        for (const auto& plugin : std::filesystem::directory_iterator(installed)) {
            const auto name = plugin.path().filename().string();
            if (name == "libgstmpg123.so" || name == "libgstaudioparsers.so") continue;
            std::filesystem::create_symlink(plugin.path(), noMp3.path() / name);
        }
    }
    const std::vector<Case> cases = {
        {"corrupt file", false, {}},
        // GStreamer without any plugin: nothing can decode the sound.
        {"no GStreamer plugins",
         true,
         {"GST_PLUGIN_SYSTEM_PATH_1_0=" + empty.path().string(),
          "GST_PLUGIN_PATH_1_0=" + empty.path().string(),
          "GST_REGISTRY_1_0=" + (empty.path() / "registry.bin").string()}},
        {"no MP3 decoder",
         true,
         {"GST_PLUGIN_SYSTEM_PATH_1_0=" + noMp3.path().string(),
          "GST_PLUGIN_PATH_1_0=" + empty.path().string(),
          "GST_REGISTRY_1_0=" + (noMp3.path() / "registry.bin").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TemporaryDirectory home;
        const auto folder = home.path() / "Kettar-Alarm-Dec-2025";
        if (c.realSound) {
            std::filesystem::create_directories(folder);
            std::filesystem::copy_file(fixture, folder / "sound.mp3");
        } else {
            std::string bytes(6000, '\0');
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>((i * 131) % 256);
            bytes[0] = '\xff';  // looks like the start of an MPEG frame, and is not one
            bytes[1] = '\xfb';
            writeFile(folder / "sound.mp3", bytes);
        }
        writeFile(folder / "alarms.json", alarmsFile);
        RunningProgram program(home.path(), c.environment);
        std::vector<std::string> expected = {"<date>: 读取声音文件失败"};
        expected.insert(expected.end(), listing.begin(), listing.end());
        program.waitForLines(expected.size());
        EXPECT_TRUE(program.running());
        EXPECT_EQ(program.lines(), expected);
    }
}

TEST(AlarmProgramEndToEnd, WithoutADisplayOneSentenceOnStandardErrorAndStatusOne) {
    const std::string advice = "; run it in a desktop session or under xvfb-run -a.";
    const std::string unused = unusedDisplay();
    struct Case {
        const char* label;
        std::vector<std::string> environment;
        std::string sentence;
    };
    const std::vector<Case> cases = {
        {"nothing set",
         {},
         "Program has no display to show its alerts on (DISPLAY, WAYLAND_DISPLAY and "
         "QT_QPA_PLATFORM are unset)" +
             advice},
        {"set but empty",
         {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="},
         "Program has no display to show its alerts on (DISPLAY, WAYLAND_DISPLAY and "
         "QT_QPA_PLATFORM are unset)" +
             advice},
        {"no X server at DISPLAY",
         {"DISPLAY=" + unused},
         "Program has no display to show its alerts on (no X server answers at DISPLAY " + unused +
             ")" + advice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TemporaryDirectory home;
        RunningProgram program(home.path(), c.environment,
                               RunningProgram::Display::fromEnvironment);
        EXPECT_EQ(program.waitForExit(), 1);
        EXPECT_EQ(program.errorLines(), std::vector<std::string>{c.sentence});
        EXPECT_EQ(program.lines(), std::vector<std::string>{});
    }
}

TEST(AlarmProgramEndToEnd, WithAnXServerAtDisplayItStartsAsUsual) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    TemporaryDirectory home;
    RunningProgram program(home.path(), {"DISPLAY=" + server.display()},
                           RunningProgram::Display::fromEnvironment);
    const auto expected = withoutFolderLines(home.path());
    program.waitForLines(expected.size());
    EXPECT_TRUE(program.running());
    EXPECT_EQ(program.lines(), expected);
}

}  // namespace
}  // namespace alarmapp
