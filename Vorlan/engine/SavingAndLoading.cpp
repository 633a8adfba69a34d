#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Console.h"
#include "FilePanels.h"
#include "GameData.h"
#include "GameManager.h"
#include "Random.h"

namespace vorlan {

namespace {

const SavePanelSettings kSavePanel{
    .title = "保存游戏",
    .message = "选择保存游戏的目录和文件名",
    .allowedContentTypes = {ContentType::json},
    .nameFieldStringValue = "新游戏.json",
    .allowsOtherFileTypes = false,
};

const OpenPanelSettings kOpenPanel{
    .title = "读取游戏",
    .message = "选择游戏存档文件",
    .allowedContentTypes = {ContentType::json},
    .allowsMultipleSelection = false,
};

class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Captures errno at once, before anything else can change it.
[[noreturn]] void fileFailure(std::string_view what, const std::string& path) {
    const int error = errno;
    throw FileError(std::string(what) + " \"" + path + "\": " + std::strerror(error));
}

std::string readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fileFailure("cannot open", path);
    std::string content;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            errno = error;
            fileFailure("cannot read", path);  // a folder ends here with EISDIR
        }
        content.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

// A temporary file beside the target; removed unless it has been renamed into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target) {
        namespace fs = std::filesystem;
        const fs::path targetPath(target);
        fs::path folder = targetPath.parent_path();
        if (folder.empty()) folder = ".";
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                          static_cast<unsigned long long>(randomEngine()()));
            path_ = (folder / ("." + targetPath.filename().string() + suffix)).string();
            // 0666 lets the umask decide, as for any new file.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0 || errno != EEXIST) break;
        }
        if (fd_ < 0) fileFailure("cannot create a file beside", target);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(path_.c_str());
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Closes the file; false with errno set when the close reports a late write error.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void markRenamed() { renamed_ = true; }

  private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Writes the whole text to a temporary file, flushes it to the disk and renames it over the
// target, so the target holds either its old content or the complete new one, never a part.
void replaceFileAtomically(const std::string& target, std::string_view text) {
    TemporaryFile temporary(target);

    // A replaced file keeps its permissions.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(temporary.fd(), existing.st_mode & 07777);

    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(temporary.fd(), text.data() + written, text.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            fileFailure("cannot write", target);
        }
        written += static_cast<std::size_t>(put);
    }
    if (::fsync(temporary.fd()) != 0) fileFailure("cannot write", target);
    if (!temporary.close()) fileFailure("cannot write", target);
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        fileFailure("cannot replace", target);
    temporary.markRenamed();

    // Make the rename itself survive a crash; the file is in place either way.
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (folder.empty()) folder = ".";
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

GameData recordOf(const GameState& s) {
    const auto selected = s.selectedPiece();
    return GameData({
        .chessBoard = s.chessBoard(),
        .blackRound = s.blackRound(),
        .history = s.history(),
        .selectedPieceRow = selected ? std::optional<Int>(selected->row) : std::nullopt,
        .selectedPieceCol = selected ? std::optional<Int>(selected->column) : std::nullopt,
        .gamePhase = s.gamePhase(),
        .availableMoves = s.availableMoves(),
        .isGameOver = s.isGameOver(),
        .blackStrategy = s.blackStrategy(),
        .whiteStrategy = s.whiteStrategy(),
        .roundNum = s.roundNum(),
        .mcList = s.mcList(),
        .blackControlFactor = s.blackControlFactor(),
        .blackSafetyFactor = s.blackSafetyFactor(),
        .blackSurroundFactor = s.blackSurroundFactor(),
        .blackCenterFactor = s.blackCenterFactor(),
        .whiteControlFactor = s.whiteControlFactor(),
        .whiteSafetyFactor = s.whiteSafetyFactor(),
        .whiteSurroundFactor = s.whiteSurroundFactor(),
        .whiteCenterFactor = s.whiteCenterFactor(),
    });
}

}  // namespace

void GameManager::saveGame() const {
    // The completion holds a manager, and so the state, until the user has answered.
    filePanels().beginSavePanel(kSavePanel, [manager = *this](std::optional<std::string> path) {
        if (!path) return;
        GameState& state = manager.gameState();
        // Bound before the write, and kept when the write fails.
        state.setCurrentUrl(*path);
        if (!manager.saveChessBoardToJSON(*path)) return;
        state.setUnsavable(true);
        state.setWithFile(true);
    });
}

bool GameManager::saveChessBoardToJSON(const std::string& url) const {
    try {
        replaceFileAtomically(url, recordOf(*gameState_).encode());
        return true;
    } catch (const std::exception& e) {
        printLine(std::string("保存JSON失败: ") + e.what());
        return false;
    }
}

void GameManager::loadGame() const {
    filePanels().beginOpenPanel(kOpenPanel, [manager = *this](std::optional<std::string> path) {
        if (!path) return;
        if (!manager.loadChessBoardFromJSON(*path)) return;
        GameState& state = manager.gameState();
        state.setCurrentUrl(*path);
        state.setWithFile(true);
        state.setIsPlaying(true);
        state.setUnsavable(true);
    });
}

bool GameManager::loadChessBoardFromJSON(const std::string& url) const {
    std::optional<GameData> record;
    try {
        record.emplace(GameData::decode(readWholeFile(url)));
    } catch (const std::exception& e) {
        printLine(std::string("读取JSON失败: ") + e.what());
        return false;
    }
    // Only the position and the turn come back; strategies, round number, the Monte Carlo list
    // and the factors stay as this game has them.
    GameState& state = *gameState_;
    state.setChessBoard(record->chessBoard());
    state.setBlackRound(record->blackRound());
    state.setHistory(record->history());
    state.setSelectedPiece(record->selectedPiece());
    state.setGamePhase(record->gamePhase());
    state.setAvailableMoves(record->availableMoves());
    state.setIsGameOver(record->isGameOver());
    return true;
}

}  // namespace vorlan
