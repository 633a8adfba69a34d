#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace alarmapp {
namespace {

using namespace std::chrono_literals;
using testing::TemporaryDirectory;
using testing::writeFile;

const std::filesystem::path fixture = std::filesystem::path(ALARM_TEST_DATA) / "tone.mp3";

// The real Program with HOME set to a test folder and a minimal environment, its standard
// output collected; terminated when the test is done with it.
class RunningProgram {
  public:
    RunningProgram(const std::filesystem::path& home,
                   std::vector<std::string> extraEnvironment = {}) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> environment = {"HOME=" + home.string(),
                                                "QT_QPA_PLATFORM=offscreen",
                                                "XDG_RUNTIME_DIR=" + home.string()};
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
            close(out[0]);
            close(out[1]);
            // Run from the test folder: the program must not look at its working directory.
            if (chdir(home.c_str()) != 0) _exit(126);
            execve(path.c_str(), argv, envp.data());
            _exit(127);
        }
        close(out[1]);
        output_ = out[0];
    }
    ~RunningProgram() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Collects output for the given time.
    void collect(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left <= 0ms) return;
            pollfd fd{output_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t count = read(output_, buffer, sizeof buffer);
            if (count <= 0) {
                std::this_thread::sleep_for(left);
                return;
            }
            text_.append(buffer, static_cast<std::size_t>(count));
        }
    }

    bool running() {
        if (exited_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) exited_ = true;
        return !exited_;
    }

    // The output so far, as lines, with every date prefix checked and replaced by "<date>".
    std::vector<std::string> lines() const {
        static const std::regex date(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \+0000:)");
        std::vector<std::string> result;
        std::size_t start = 0;
        for (std::size_t end; (end = text_.find('\n', start)) != std::string::npos;
             start = end + 1) {
            result.push_back(std::regex_replace(text_.substr(start, end - start), date, "<date>:"));
        }
        return result;
    }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool exited_ = false;
    std::string text_;
};

const std::string alarmsFile = R"([{"name":"起床","hour":7,"minute":5,"triggered":false},)"
                               R"({"name":"午夜","hour":0,"minute":0,"triggered":true}])";
const std::vector<std::string> listing = {"<date>: 读取JSON成功", "闹钟数据：", "",
                                          "名称：起床",           "时间：7:5",  "",
                                          "名称：午夜",           "时间：0:0"};

TEST(AlarmProgramEndToEnd, WithoutTheFolderBothFailureLinesAndItKeepsRunning) {
    TemporaryDirectory home;
    // Files in the working directory must not be taken for the alarm folder's.
    writeFile(home.path() / "alarms.json", alarmsFile);
    RunningProgram program(home.path());
    program.collect(3500ms);
    EXPECT_TRUE(program.running());
    const std::vector<std::string> expected = {
        "<date>: 读取声音文件失败",
        "<date>: 读取JSON失败(cannot read " + home.path().string() +
            "/Kettar-Alarm-Dec-2025/alarms.json: No such file or directory)"};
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
    // Past the end of the two-second test play.
    program.collect(3500ms);
    EXPECT_TRUE(program.running());
    std::vector<std::string> expected = {"<date>: 读取声音文件成功", "尝试播放：（2秒后停止）"};
    expected.insert(expected.end(), listing.begin(), listing.end());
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
        program.collect(3000ms);
        EXPECT_TRUE(program.running());
        std::vector<std::string> expected = {"<date>: 读取声音文件失败"};
        expected.insert(expected.end(), listing.begin(), listing.end());
        EXPECT_EQ(program.lines(), expected);
    }
}

}  // namespace
}  // namespace alarmapp
