#include "FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Random.h"

namespace vorlan {

namespace {

// Captures errno at once, before anything else can change it.
[[noreturn]] void fileFailure(std::string_view what, const std::string& path) {
    const int error = errno;
    throw FileError(std::string(what) + " \"" + path + "\": " + std::strerror(error));
}

std::filesystem::path folderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder;
}

// A temporary file beside the target; removed unless it has been renamed into place. Its name
// has a fixed short length, whatever the target's, so any name the folder takes can be saved to.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            char name[32];
            std::snprintf(name, sizeof name, ".vorlan-%016llx",
                          static_cast<unsigned long long>(randomEngine()()));
            path_ = (folderOf(target) / name).string();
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

void writeAll(int fd, std::string_view content, const std::string& target) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t put = ::write(fd, content.data() + written, content.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            fileFailure("cannot write", target);
        }
        written += static_cast<std::size_t>(put);
    }
}

// Closes a file descriptor on every way out, keeping errno for the failure that is reported.
struct FileCloser {
    explicit FileCloser(int descriptor) : fd(descriptor) {}
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser() {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    int fd;
};

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

// The file a save to path replaces: path itself, or the end of the symbolic links it names, so
// that the links stay and the file they point to gets the new content. A link to a file that
// does not exist yet leads to where that file is made.
std::string fileBehindLinks(const std::string& path) {
    std::filesystem::path current = path;
    // The kernel's own limit on links followed in one lookup.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current.string();
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) {
            errno = error.value();
            fileFailure("cannot follow the link", path);
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    errno = ELOOP;
    fileFailure("cannot follow the link", path);
}

// Makes the rename itself survive a crash; the file is in place either way.
void syncFolderOf(const std::string& path) {
    const int folderFd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    ::fsync(folderFd);
    ::close(folderFd);
}

}  // namespace

std::string readWholeFile(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer. It changes nothing for
    // the regular files that are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fileFailure("cannot open", path);
    const FileCloser closer(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) fileFailure("cannot read", path);
    if (!S_ISREG(info.st_mode))
        throw FileError("cannot read \"" + path + "\": " + kindOf(info.st_mode) +
                        ", not a regular file");
    const auto tooLarge = [&] {
        return FileError("cannot read \"" + path + "\": larger than " + std::to_string(maxBytes) +
                         " bytes");
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw tooLarge();

    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        // One byte beyond the limit tells a file that has grown past it while being read.
        const std::size_t room = maxBytes - content.size() + 1;
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, room));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            fileFailure("cannot read", path);
        }
        content.append(chunk, static_cast<std::size_t>(got));
        if (content.size() > maxBytes) throw tooLarge();
    }
    return content;
}

void replaceFileAtomically(const std::string& path, std::string_view content) {
    const std::string target = fileBehindLinks(path);
    TemporaryFile temporary(target);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(temporary.fd(), existing.st_mode & 07777);

    writeAll(temporary.fd(), content, path);
    if (::fsync(temporary.fd()) != 0) fileFailure("cannot write", path);
    if (!temporary.close()) fileFailure("cannot write", path);
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        fileFailure("cannot replace", path);
    temporary.markRenamed();
    syncFolderOf(target);
}

}  // namespace vorlan
