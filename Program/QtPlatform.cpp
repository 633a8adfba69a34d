#include "QtPlatform.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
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
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text.message));
    box.setInformativeText(QString::fromStdString(text.informative));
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

std::shared_ptr<Sound> loadSound(const std::filesystem::path& file,
                                 std::chrono::milliseconds timeout) {
    const QString path = QString::fromStdString(file.string());
    const QFileInfo info(path);
    if (file.empty() || !info.isFile() || !info.isReadable()) return nullptr;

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
