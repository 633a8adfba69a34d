#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Whole-file reads and all-or-nothing replacement of files on a POSIX file system.
namespace vorlan {

// A file step that failed; what() names the step, the path and the system's reason, as in
// `cannot open "/home/a/game.json": No such file or directory`.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file's bytes as they are. Throws FileError.
std::string readWholeFile(const std::string& path);

// Writes content to a new file beside path, flushes it to the disk and renames it over path, so
// path holds either its old content or all of the new one, never a part. A replaced file keeps
// its permission bits; a new one gets 0666 less the umask. On failure path is untouched and no
// temporary file is left behind. Throws FileError.
void replaceFileAtomically(const std::string& path, std::string_view content);

}  // namespace vorlan
