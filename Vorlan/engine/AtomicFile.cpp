/*
 * Reads whole files, and replaces a file so that its path leads to either the old content or the
 * new, never a partial write. The new bytes go to a temporary file in the target's folder, which
 * is synced, closed and only then renamed over the target. Any failure up to the rename throws
 * FileError, and unwinding removes the temporary file.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    // A bare name such as "a.json" has an empty parent path, which open would reject.
    return folder.empty() ? "." : folder;
}

// A temporary file beside the target; removed unless it has been renamed into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target) {
        const std::string hidden = "." + std::filesystem::path(target).filename().string();
        // Only a name already taken earns another random suffix; any other error ends the loop at
        // once.
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                          static_cast<unsigned long long>(randomEngine()()));
            path_ = (folderOf(target) / (hidden + suffix)).string();
            // 0666 lets the umask decide, as for any new file.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0 || errno != EEXIST) break;
        }
        // Throwing from the constructor skips the destructor, so a file this object did not create
        // is never unlinked.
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
        // Cleared even if the close fails, so the destructor cannot close a descriptor number that
        // may have been reused.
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
    // A write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at offset 4
    // with 6 left.
    while (written < content.size()) {
        const ssize_t put = ::write(fd, content.data() + written, content.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            fileFailure("cannot write", target);
        }
        written += static_cast<std::size_t>(put);
    }
}

// Makes the rename itself survive a crash; the file is in place either way.
void syncFolderOf(const std::string& path) {
    const int folderFd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    ::fsync(folderFd);
    ::close(folderFd);
}

}  // namespace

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
            // The close may have changed errno, which fileFailure reads.
            errno = error;
            fileFailure("cannot read", path);  // a folder ends here with EISDIR
        }
        content.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

void replaceFileAtomically(const std::string& path, std::string_view content) {
    TemporaryFile temporary(path);
    struct stat existing {};
    // The rename puts a new file in place, so an existing regular file's permission bits are
    // copied first: mode 0100640 masked with 07777 gives 0640.
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(temporary.fd(), existing.st_mode & 07777);

    writeAll(temporary.fd(), content, path);
    if (::fsync(temporary.fd()) != 0) fileFailure("cannot write", path);
    if (!temporary.close()) fileFailure("cannot write", path);
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) fileFailure("cannot replace", path);
    temporary.markRenamed();
    syncFolderOf(path);
}

}  // namespace vorlan
