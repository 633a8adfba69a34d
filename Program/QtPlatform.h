#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "AlarmProgram.h"

class QMediaPlayer;

namespace alarmapp {

// Delayed steps as single-shot timers on the application object; QMessageBox's modal loop
// serves them too, so they keep their time while an alert is up.
class QtMainQueue : public MainQueue {
  public:
    void asyncAfter(std::chrono::milliseconds delay, std::function<void()> step) override;
};

// A fresh QMessageBox per firing, with the alarm's texts and its one button.
class MessageBoxAlert : public Alert {
  public:
    void runModal(const AlertText& text) override;
};

// QMediaPlayer with a QAudioOutput. Requests from other threads are queued to the player's
// thread, so the player only ever sees one request at a time, from its own thread.
class MediaSound : public Sound {
  public:
    // Takes a player whose media has loaded.
    explicit MediaSound(std::unique_ptr<QMediaPlayer> player);
    ~MediaSound() override;
    MediaSound(const MediaSound&) = delete;
    MediaSound& operator=(const MediaSound&) = delete;

    void play() override;
    void stop() override;

  private:
    QMediaPlayer* player_;
};

// Loads the file and waits, at most timeout, for the player to report loaded media. Returns
// null when the file is missing, cannot be decoded, no media backend is there, or the time runs
// out. Runs a local event loop on the calling (main) thread while it waits.
std::shared_ptr<Sound> loadSound(const std::filesystem::path& file,
                                 std::chrono::milliseconds timeout);

// Before QApplication is made: never let Qt Multimedia pick its ffmpeg backend, which crashes
// here without an audio device.
void chooseMediaBackend();

}  // namespace alarmapp
