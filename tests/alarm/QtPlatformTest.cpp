#include <gtest/gtest.h>

#include <QApplication>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QLabel>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <thread>

#include "AlarmProgram.h"
#include "QtPlatform.h"
#include "TestSupport.h"

namespace alarmapp {
namespace {

using namespace std::chrono_literals;
using testing::LineRecorder;
using testing::TemporaryDirectory;
using testing::writeFile;

const std::filesystem::path fixture = std::filesystem::path(ALARM_TEST_DATA) / "tone.mp3";

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        chooseMediaBackend();
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "alarm_qt_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Serves the event loop until done() holds or the time is up.
template <typename Done>
bool pumpUntil(Done done, std::chrono::milliseconds limit) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

TEST(AlarmSound, PresentOnlyWhenTheFileLoadsAsMedia) {
    TemporaryDirectory directory;
    const auto path = [&](const char* name) { return directory.path() / name; };
    std::string noise(4000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
    writeFile(path("noise.mp3"), noise);
    writeFile(path("empty.mp3"), "");
    writeFile(path("text.mp3"), "this is not a sound\n");
    std::filesystem::create_directories(path("folder.mp3"));

    struct Case {
        std::filesystem::path file;
        bool present;
    };
    const std::vector<Case> cases = {
        {fixture, true},
        {path("missing.mp3"), false},
        {path("noise.mp3"), false},
        {path("empty.mp3"), false},
        {path("text.mp3"), false},
        {path("folder.mp3"), false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(loadSound(c.file, 10s) != nullptr, c.present);
    }
}

TEST(AlarmSound, DamagedMediaNeverCrashesThePlayer) {
    // A file that starts as the real sound and breaks off, or whose body is overwritten:
    // whether it loads or not, playing and stopping it must be harmless.
    std::ifstream in(fixture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    std::string scrambled = bytes;
    for (std::size_t i = 200; i < scrambled.size(); i += 3) scrambled[i] = static_cast<char>(i);
    TemporaryDirectory directory;
    for (const auto& [name, content] :
         {std::pair{"cut.mp3", bytes.substr(0, 300)}, std::pair{"scrambled.mp3", scrambled}}) {
        SCOPED_TRACE(name);
        writeFile(directory.path() / name, content);
        const auto sound = loadSound(directory.path() / name, 10s);
        if (!sound) continue;
        sound->play();
        pumpUntil([] { return false; }, 800ms);
        sound->stop();
        sound->play();
        pumpUntil([] { return false; }, 300ms);
    }
    SUCCEED();
}

TEST(AlarmSound, RequestsFromAnotherThreadReachThePlayerOnItsThreadInOrder) {
    auto player = std::make_unique<QMediaPlayer>();
    ASSERT_TRUE(player->isAvailable());
    player->setAudioOutput(new QAudioOutput(player.get()));
    player->setSource(QUrl::fromLocalFile(QString::fromStdString(fixture.string())));
    ASSERT_TRUE(pumpUntil([&] { return player->mediaStatus() == QMediaPlayer::LoadedMedia; }, 10s));

    std::mutex mutex;
    std::vector<std::pair<QThread*, QMediaPlayer::PlaybackState>> changes;
    QObject::connect(
        player.get(), &QMediaPlayer::playbackStateChanged, player.get(),
        [&](QMediaPlayer::PlaybackState state) {
            std::lock_guard lock(mutex);
            changes.emplace_back(QThread::currentThread(), state);
        },
        Qt::DirectConnection);
    auto sound = std::make_shared<MediaSound>(std::move(player));

    std::thread worker([sound] {
        for (int i = 0; i < 3; ++i) {
            sound->play();
            sound->stop();
        }
    });
    worker.join();
    ASSERT_TRUE(pumpUntil(
        [&] {
            std::lock_guard lock(mutex);
            return changes.size() >= 6;
        },
        10s));
    std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].first, QThread::currentThread()) << i;
        EXPECT_EQ(changes[i].second,
                  i % 2 == 0 ? QMediaPlayer::PlayingState : QMediaPlayer::StoppedState)
            << i;
    }
}

// Answers the next alert once it is on screen: records what it shows, then presses its one
// button after `delay`.
struct AlertUser {
    std::chrono::milliseconds delay{0};
    std::vector<QString> informative;
    std::vector<QString> message;
    std::vector<QStringList> buttons;
    std::vector<Qt::TextFormat> formats;
    QPointer<QMessageBox> answered;

    void answerNext() {
        QTimer::singleShot(20, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A slow run may still show the alert answered before; wait for the next one.
            if (box == nullptr || box == answered.data()) return answerNext();
            answered = box;
            message.push_back(box->text());
            informative.push_back(box->informativeText());
            QStringList texts;
            for (QAbstractButton* button : box->buttons()) texts << button->text();
            buttons.push_back(texts);
            const auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
            formats.push_back(label != nullptr ? label->textFormat() : Qt::AutoText);
            QTimer::singleShot(delay, box, [box] {
                if (!box->buttons().isEmpty())
                    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
            });
        });
    }
};

TEST(AlarmAlert, ShowsTheTextsAsWrittenWithOneButton) {
    AlertUser user;
    user.answerNext();
    MessageBoxAlert().runModal({"闹钟提醒", "a&<b>x</b> - 7:5", "关闭a&<b>x</b>"});
    ASSERT_EQ(user.message.size(), 1u);
    EXPECT_EQ(user.message[0], QString("闹钟提醒"));
    EXPECT_EQ(user.informative[0], QString("a&<b>x</b> - 7:5"));
    EXPECT_EQ(user.formats[0], Qt::PlainText);
    // "&&" shows one ampersand instead of making the next letter a shortcut.
    EXPECT_EQ(user.buttons[0], QStringList{QString("关闭a&&<b>x</b>")});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A local clock that starts just before 07:00:00 and runs with real time; it notes whether
// the clock check ever looks at it while an alert is up.
class RunningClock : public Clock {
  public:
    std::chrono::system_clock::time_point now() const override {
        return start_ + std::chrono::milliseconds(elapsed_.elapsed());
    }
    LocalTime localTime(std::chrono::system_clock::time_point instant) const override {
        if (alertUp) ++readsDuringAlert;
        const auto sinceStart =
            std::chrono::duration_cast<std::chrono::milliseconds>(instant - start_).count() - 300;
        const auto second = static_cast<int>(sinceStart < 0 ? 59 : (sinceStart / 1000) % 60);
        return {sinceStart < 0 ? 6 : 7, sinceStart < 0 ? 59 : 0, second};
    }

    void restart() {
        start_ = std::chrono::system_clock::now();
        elapsed_.restart();
    }

    bool alertUp = false;
    mutable int readsDuringAlert = 0;

  private:
    std::chrono::system_clock::time_point start_ = std::chrono::system_clock::now();
    QElapsedTimer elapsed_ = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
};

class MarkedAlert : public Alert {
  public:
    explicit MarkedAlert(RunningClock& clock) : clock_(clock) {}
    void runModal(const AlertText& text) override {
        clock_.alertUp = true;
        alert_.runModal(text);
        clock_.alertUp = false;
    }

  private:
    RunningClock& clock_;
    MessageBoxAlert alert_;
};

// Time-outs on real threads, 400 ms instead of a minute.
class ShortTasks : public BackgroundTasks {
  public:
    void startAfter(std::chrono::nanoseconds, std::function<void()> body) override {
        DetachedThreadTasks().startAfter(400ms, std::move(body));
    }
};

TEST(AlarmProgramOnQt, FiresBothAlarmsOfTheMinuteWithTheRealTimerAlertAndSound) {
    TemporaryDirectory home;
    writeFile(home.path() / "alarms.json",
              R"([{"name":"a","hour":7,"minute":0,"triggered":false},
                  {"name":"b","hour":7,"minute":0,"triggered":false}])");
    RunningClock clock;
    MarkedAlert alert(clock);
    QtMainQueue mainQueue;
    ShortTasks tasks;
    std::vector<std::string> lines;
    std::mutex mutex;
    {
        LineRecorder output;
        AlarmProgram program({clock, alert, mainQueue, tasks});
        program.startUp(loadSound(fixture, 10s), home.path() / "alarms.json");
        // Loading may be slow under a sanitizer; the alarm minute starts from here.
        clock.restart();
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] { program.timerFired(); });
        timer.start(100);

        AlertUser user;
        user.delay = 700ms;
        user.answerNext();
        QTimer::singleShot(1000, [&] { user.answerNext(); });
        // Long enough for both clearing steps, 5 s after each close.
        pumpUntil([] { return false; }, 7500ms);
        timer.stop();
        EXPECT_EQ(user.informative, (std::vector<QString>{"a - 7:0", "b - 7:0"}));
        lines = output.lines;
    }
    EXPECT_EQ(clock.readsDuringAlert, 0);
    std::vector<std::string> messages;
    for (const auto& line : lines) {
        if (line.size() > testing::datePrefixLength && line[testing::datePrefixLength] == ':') {
            messages.push_back(line.substr(testing::datePrefixLength));
        }
    }
    const std::vector<std::string> expected = {": 读取声音文件成功",     ": 读取JSON成功",
                                               ": 触发a - 7:0",          ": 超时自动关闭a - 7:0",
                                               ": 手动关闭a - 7:0",      ": 触发b - 7:0",
                                               ": 超时自动关闭b - 7:0",  ": 手动关闭b - 7:0",
                                               ": 清除a的triggered标识", ": 清除b的triggered标识"};
    EXPECT_EQ(messages, expected);
}

}  // namespace
}  // namespace alarmapp
