#pragma once

// What the window height checks share: the long save paths that make the file row wrap, and a
// watch on the tallest the window was made.
#include <QEvent>
#include <QObject>
#include <QResizeEvent>
#include <QString>
#include <QWidget>
#include <algorithm>

namespace vorlan::testing {

// Three nested folders with underscores under base, the last one padded so that a name of 190
// characters makes the path 328 bytes long.
inline QString deepFolder(const QString& base) {
    const QString upper =
        base + QStringLiteral("/saved_games_of_the_week/long_folder_name_with_underscores/");
    const int third = std::max(8, 328 - static_cast<int>(upper.toUtf8().size()) - 1 - 190);
    return upper + QStringLiteral("and_a_third").leftJustified(third, QLatin1Char('_')) +
           QLatin1Char('/');
}

// A file in those folders whose name fills its path to length bytes.
inline QString pathOfBytes(const QString& base, int length) {
    const QString folder = deepFolder(base);
    const int name = length - static_cast<int>(folder.toUtf8().size());
    return folder + QStringLiteral("game_record_").leftJustified(name - 5, QLatin1Char('x')) +
           QStringLiteral(".json");
}

// A file in those folders with a name of 250 bytes (a file system allows 255).
inline QString longestNamePath(const QString& base) {
    return deepFolder(base) + QStringLiteral("game_record_").leftJustified(245, QLatin1Char('x')) +
           QStringLiteral(".json");
}

// Two folders and a name that wrap the file row onto two lines.
inline QString twoLinePath(const QString& base) {
    return base + QStringLiteral("/saved_games/long_folder_name_with_underscores/game1.json");
}

// The tallest the window was made while this lives, passing sizes included.
class TallestSeen : public QObject {
  public:
    explicit TallestSeen(QWidget& window) : window_(window), tallest_(window.height()) {
        window_.installEventFilter(this);
    }
    ~TallestSeen() override { window_.removeEventFilter(this); }
    TallestSeen(const TallestSeen&) = delete;
    TallestSeen& operator=(const TallestSeen&) = delete;
    int height() const { return tallest_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Resize)
            tallest_ = std::max(tallest_, static_cast<QResizeEvent*>(event)->size().height());
        return false;
    }

  private:
    QWidget& window_;
    int tallest_;
};

}  // namespace vorlan::testing
