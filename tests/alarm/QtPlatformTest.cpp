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
#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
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

// A bare player on the file, once it has settled on loaded or not; the test watches what
// MediaSound keeps to itself.
std::unique_ptr<QMediaPlayer> settledPlayer(const std::filesystem::path& file) {
    auto player = std::make_unique<QMediaPlayer>();
    player->setAudioOutput(new QAudioOutput(player.get()));
    player->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    pumpUntil(
        [&] {
            const auto status = player->mediaStatus();
            return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia ||
                   player->error() != QMediaPlayer::NoError;
        },
        10s);
    return player;
}

TEST(AlarmSound, DamagedMediaIsJudgedAlikeEveryTimeAndNeverCrashesThePlayer) {
    // A file that starts as the real sound and breaks off, one whose body is overwritten, and
    // one torn in the middle.
    std::ifstream in(fixture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    std::string scrambled = bytes;
    for (std::size_t i = 200; i < scrambled.size(); i += 3) scrambled[i] = static_cast<char>(i);
    std::string torn = bytes;
    for (std::size_t i = 1000; i < 1800; i += 2) torn[i] = static_cast<char>(i * 7);
    TemporaryDirectory directory;
    for (const auto& [name, content] :
         {std::pair{"cut.mp3", bytes.substr(0, 300)}, std::pair{"scrambled.mp3", scrambled},
          std::pair{"torn.mp3", torn}}) {
        SCOPED_TRACE(name);
        const auto file = directory.path() / name;
        writeFile(file, content);
        // Whether it loads is GStreamer's judgement; it must be the same on every try and the
        // same as a bare player's.
        const bool loads = loadSound(file, 10s) != nullptr;
        EXPECT_EQ(loadSound(file, 10s) != nullptr, loads) << "judged otherwise the second time";
        auto player = settledPlayer(file);
        EXPECT_EQ(player->mediaStatus() == QMediaPlayer::LoadedMedia &&
                      player->error() == QMediaPlayer::NoError,
                  loads);
        if (!loads) continue;

        // A sound that loaded is played, stopped mid-play, played through the damage to its end
        // and again from there; each step must come to its end or to an error.
        QPointer<QMediaPlayer> watched = player.get();
        int ends = 0;
        QObject::connect(player.get(), &QMediaPlayer::mediaStatusChanged, [&ends](auto status) {
            if (status == QMediaPlayer::EndOfMedia) ++ends;
        });
        const auto failed = [&] { return watched->error() != QMediaPlayer::NoError; };
        auto sound = std::make_shared<MediaSound>(std::move(player));
        sound->play();
        EXPECT_TRUE(pumpUntil(
            [&] { return watched->playbackState() == QMediaPlayer::PlayingState || failed(); },
            10s));
        sound->stop();
        EXPECT_TRUE(
            pumpUntil([&] { return watched->playbackState() == QMediaPlayer::StoppedState; }, 10s));
        for (const char* play : {"through the damage", "again from its end"}) {
            const int endsBefore = ends;
            sound->play();
            EXPECT_TRUE(pumpUntil([&] { return ends > endsBefore || failed(); }, 10s)) << play;
        }
        sound.reset();
        bool served = false;
        QTimer::singleShot(0, [&served] { served = true; });
        EXPECT_TRUE(pumpUntil([&] { return served; }, 10s)) << "the event loop no longer runs";
        EXPECT_TRUE(watched.isNull());
    }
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

// Answers alerts once they are on screen: records what each shows, then presses its one button
// as soon as readyToClose holds, or after a generous wait, so a fault fails the test instead of
// leaving the alert up for good.
struct AlertUser {
    std::function<bool()> readyToClose = [] { return true; };
    std::vector<QString> informative;
    std::vector<QString> message;
    std::vector<QStringList> buttons;
    std::vector<Qt::TextFormat> formats;
    QPointer<QMessageBox> answered;

    // Answers the next `count` alerts, one after the other.
    void answerNext(int count = 1) {
        QTimer::singleShot(20, &context_, [this, count] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A slow run may still show the alert answered before; wait for the next one.
            if (box == nullptr || box == answered.data()) return answerNext(count);
            answered = box;
            message.push_back(box->text());
            informative.push_back(box->informativeText());
            QStringList texts;
            for (QAbstractButton* button : box->buttons()) texts << button->text();
            buttons.push_back(texts);
            const auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
            formats.push_back(label != nullptr ? label->textFormat() : Qt::AutoText);
            QElapsedTimer shown;
            shown.start();
            pressWhenReady(box, shown);
            if (count > 1) answerNext(count - 1);
        });
    }

  private:
    void pressWhenReady(QMessageBox* box, QElapsedTimer shown) {
        QTimer::singleShot(20, box, [this, box, shown] {
            if (!readyToClose() && shown.elapsed() < 30'000) return pressWhenReady(box, shown);
            if (!box->buttons().isEmpty())
                QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
    }

    // Ends the polling with the user, so no timer outlives it.
    QObject context_;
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

// A local clock that reads 06:59:59 for 300 ms after restart, then 07:00:00 until the first
// alert is up, and from there runs with real time to 07:00:59 and stays. So the alarm minute
// cannot slip by on a slow run, nor come round again. It notes whether the clock check ever
// looks at it while an alert is up.
class AlarmMinuteClock : public Clock {
  public:
    std::chrono::system_clock::time_point now() const override {
        return start_ + std::chrono::milliseconds(elapsed_.elapsed());
    }
    LocalTime localTime(std::chrono::system_clock::time_point instant) const override {
        if (alertUp_) ++readsDuringAlert;
        const auto sinceStart =
            std::chrono::duration_cast<std::chrono::milliseconds>(instant - start_).count();
        if (sinceStart < 300) return {6, 59, 59};
        if (!firstAlert_) return {7, 0, 0};
        const auto sinceAlert = sinceStart - *firstAlert_;
        return {7, 0, static_cast<int>(std::clamp<std::int64_t>(sinceAlert / 1000, 0, 59))};
    }

    void restart() {
        start_ = std::chrono::system_clock::now();
        elapsed_.restart();
        firstAlert_.reset();
    }
    void setAlertUp(bool up) {
        alertUp_ = up;
        if (up && !firstAlert_) firstAlert_ = elapsed_.elapsed();
    }

    mutable int readsDuringAlert = 0;

  private:
    bool alertUp_ = false;
    std::optional<std::int64_t> firstAlert_;
    std::chrono::system_clock::time_point start_ = std::chrono::system_clock::now();
    QElapsedTimer elapsed_ = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
};

class MarkedAlert : public Alert {
  public:
    explicit MarkedAlert(AlarmMinuteClock& clock) : clock_(clock) {}
    void runModal(const AlertText& text) override {
        clock_.setAlertUp(true);
        alert_.runModal(text);
        clock_.setAlertUp(false);
    }

  private:
    AlarmMinuteClock& clock_;
    MessageBoxAlert alert_;
};

// Time-outs on real threads, 400 ms instead of a minute; counts those that have run.
class ShortTasks : public BackgroundTasks {
  public:
    void startAfter(std::chrono::nanoseconds, std::function<void()> body) override {
        DetachedThreadTasks().startAfter(400ms, [finished = finished_, body = std::move(body)] {
            body();
            finished->fetch_add(1);
        });
    }
    int finished() const { return finished_->load(); }

  private:
    // Shared with the threads, which may outlive a failed test.
    std::shared_ptr<std::atomic<int>> finished_ = std::make_shared<std::atomic<int>>(0);
};

TEST(AlarmProgramOnQt, FiresBothAlarmsOfTheMinuteWithTheRealTimerAlertAndSound) {
    TemporaryDirectory home;
    writeFile(home.path() / "alarms.json",
              R"([{"name":"a","hour":7,"minute":0,"triggered":false},
                  {"name":"b","hour":7,"minute":0,"triggered":false}])");
    AlarmMinuteClock clock;
    MarkedAlert alert(clock);
    QtMainQueue mainQueue;
    ShortTasks tasks;
    std::vector<std::string> lines;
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

        // Each alert is closed once its time-out has run, so that line comes while it is up.
        AlertUser user;
        user.readyToClose = [&] {
            return tasks.finished() >= static_cast<int>(user.message.size());
        };
        user.answerNext(2);
        // Done with both clearing steps, 5 s after each close. The time-out threads have
        // printed their lines before they count, so the lines are only read after that.
        const auto cleared = [&] {
            return tasks.finished() == 2 &&
                   std::count_if(output.lines.begin(), output.lines.end(), [](const auto& line) {
                       return line.find("的triggered标识") != std::string::npos;
                   }) == 2;
        };
        EXPECT_TRUE(pumpUntil(cleared, 60s));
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
