#pragma once

#include <cstddef>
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

// The bytes of the regular file at path, at most maxBytes of them. Its twin is
// alarmapp::readWholeFile in Program/AlarmFile.cpp: the programs share no code, so the two are
// kept alike by hand, down to their messages. The file is opened without waiting, so a named
// pipe or a device is refused at once instead of blocking or never ending; anything that is not
// a regular file (checked on the opened file, not the path) is refused, and so is a file that
// has, or grows to, more than maxBytes. Throws FileError.
std::string readWholeFile(const std::string& path, std::size_t maxBytes);

// Writes content to a new file beside path (beside the file a symbolic link at path points to,
// which then takes its place while the link stays), flushes it to the disk and renames it over
// path, so path holds either its old content or all of the new one, never a part. A replaced file
// keeps its permission bits; a new one gets 0666 less the umask. On failure path is untouched and
// no temporary file is left behind. Throws FileError.
void replaceFileAtomically(const std::string& path, std::string_view content);

}  // namespace vorlan
