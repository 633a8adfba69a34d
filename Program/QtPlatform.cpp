#include "QtPlatform.h"

#include <dlfcn.h>

#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace alarmapp {

void QtMainQueue::asyncAfter(std::chrono::milliseconds delay, std::function<void()> step) {
    QTimer::singleShot(delay, Qt::PreciseTimer, QCoreApplication::instance(), std::move(step));
}

void MessageBoxAlert::runModal(const AlertText& text) {
    QMessageBox box;
    // Alarm names are shown as written, never as markup or button mnemonics.
    box.setText(QString::fromStdString(text.message));
    box.setInformativeText(QString::fromStdString(text.informative));
    box.setTextFormat(Qt::PlainText);
    // QMessageBox leaves its informative label on automatic rich-text detection.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
    }
    QPushButton* button = box.addButton(
        QString::fromStdString(text.button).replace(QLatin1Char('&'), QLatin1String("&&")),
        QMessageBox::AcceptRole);
    box.setDefaultButton(button);
    box.setEscapeButton(button);
    // Without a window of its own the program has nothing the alert could hide behind but
    // other programs' windows; keep it above them.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

MediaSound::MediaSound(std::unique_ptr<QMediaPlayer> player) : player_(player.release()) {}

MediaSound::~MediaSound() {
    // The last holder may be a time-out thread; the player must die on its own thread.
    if (QThread::currentThread() == player_->thread()) {
        delete player_;
    } else {
        player_->deleteLater();
    }
}

namespace {

// Runs request on the player's thread: at once when called there, queued otherwise.
template <typename Request>
void onPlayerThread(QMediaPlayer* player, Request request) {
    if (QThread::currentThread() == player->thread()) {
        request();
    } else {
        QMetaObject::invokeMethod(player, request, Qt::QueuedConnection);
    }
}

}  // namespace

void MediaSound::play() {
    onPlayerThread(player_, [player = player_] {
        // Played through once before: start again from the beginning.
        if (player->mediaStatus() == QMediaPlayer::EndOfMedia) player->setPosition(0);
        player->play();
    });
}

void MediaSound::stop() {
    onPlayerThread(player_, [player = player_] { player->stop(); });
}

namespace {

// Qt 6.4's GStreamer player builds its pipeline from these elements without checking that
// they exist, and crashes when one is missing; so look for them before making a player.
// GStreamer is asked at run time, as Qt itself loads it only through its media plugin.
bool gstreamerHasPlayerElements() {
    if (qEnvironmentVariable("QT_MEDIA_BACKEND") != QLatin1String("gstreamer")) return true;
    void* library = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    using InitCheck = int (*)(int*, char***, void**);
    using FactoryFind = void* (*)(const char*);
    using Unref = void (*)(void*);
    const auto initCheck = reinterpret_cast<InitCheck>(dlsym(library, "gst_init_check"));
    const auto factoryFind =
        reinterpret_cast<FactoryFind>(dlsym(library, "gst_element_factory_find"));
    const auto unref = reinterpret_cast<Unref>(dlsym(library, "gst_object_unref"));
    // The library stays loaded: Qt's plugin uses it for the rest of the run.
    if (initCheck == nullptr || factoryFind == nullptr || unref == nullptr) return false;
    if (initCheck(nullptr, nullptr, nullptr) == 0) return false;
    for (const char* element :
         {"input-selector", "queue", "fakesink", "audioconvert", "audioresample", "volume",
          "videoconvert", "uridecodebin", "autoaudiosink"}) {
        void* factory = factoryFind(element);
        if (factory == nullptr) return false;
        unref(factory);
    }
    return true;
}

}  // namespace

std::shared_ptr<Sound> loadSound(const std::filesystem::path& file,
                                 std::chrono::milliseconds timeout) {
    const QString path = QString::fromStdString(file.string());
    const QFileInfo info(path);
    if (file.empty() || !info.isFile() || !info.isReadable()) return nullptr;
    if (!gstreamerHasPlayerElements()) return nullptr;

    auto player = std::make_unique<QMediaPlayer>();
    if (!player->isAvailable()) return nullptr;
    auto* output = new QAudioOutput(player.get());
    player->setAudioOutput(output);

    QEventLoop wait;
    bool loaded = false;
    const auto settle = [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia) {
            loaded = true;
            wait.quit();
        } else if (status == QMediaPlayer::InvalidMedia) {
            wait.quit();
        }
    };
    QObject::connect(player.get(), &QMediaPlayer::mediaStatusChanged, &wait, settle);
    QObject::connect(player.get(), &QMediaPlayer::errorOccurred, &wait, [&] { wait.quit(); });
    QTimer::singleShot(timeout, &wait, [&] { wait.quit(); });
    player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (player->mediaStatus() == QMediaPlayer::LoadedMedia) {
        loaded = true;
    } else if (player->mediaStatus() != QMediaPlayer::InvalidMedia &&
               player->error() == QMediaPlayer::NoError) {
        wait.exec();
    }
    QObject::disconnect(player.get(), nullptr, &wait, nullptr);
    if (!loaded || player->error() != QMediaPlayer::NoError) return nullptr;
    return std::make_shared<MediaSound>(std::move(player));
}

void chooseMediaBackend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
}

}  // namespace alarmapp
