#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kettartest {

// A file that a user may pick, or find, where a program expects its JSON file, and what the
// program's reader says of it. The save file's and the alarm file's load tests both go through
// this one table: their size-limited readers and their value scanners are twins, so each file
// is refused by both in the same words.
struct HostileFile {
    std::string path;
    std::string reason;  // the reader's whole reason, the path quoted in it
    bool readFirst;      // judged only once read; every other one is refused before any byte
};

// Makes the hostile files in folder for a reader that takes at most maxBytes and maxValues, and
// lists them with their reasons. A socket is left out where its path is too long for an address.
inline std::vector<HostileFile> makeHostileFiles(const std::filesystem::path& folder,
                                                 std::size_t maxBytes, std::size_t maxValues) {
    const auto at = [&folder](const char* name) { return (folder / name).string(); };
    const auto unread = [&at](const char* name, const std::string& step, const std::string& why) {
        return HostileFile{at(name), step + " \"" + at(name) + "\": " + why, false};
    };
    std::vector<HostileFile> files;

    files.push_back(unread("missing.json", "cannot open", "No such file or directory"));

    std::filesystem::create_directory(at("folder.json"));
    files.push_back(unread("folder.json", "cannot read", "a folder, not a regular file"));

    EXPECT_EQ(::mkfifo(at("pipe.json").c_str(), 0600), 0);
    files.push_back(unread("pipe.json", "cannot read", "a named pipe, not a regular file"));

    // Devices that never end.
    std::filesystem::create_symlink("/dev/zero", at("zero.json"));
    files.push_back(unread("zero.json", "cannot read", "a device, not a regular file"));
    std::filesystem::create_symlink("/dev/urandom", at("random.json"));
    files.push_back(unread("random.json", "cannot read", "a device, not a regular file"));

    // A socket cannot even be opened. Its file stays when the socket is closed.
    const std::string socket = at("socket.json");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket.size() < sizeof address.sun_path) {
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
        const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(socketFd);
        files.push_back(unread("socket.json", "cannot open", "No such device or address"));
    }

    // A gigabyte that takes no disk: a file that is merely too large; and one byte too many.
    const std::string larger = "larger than " + std::to_string(maxBytes) + " bytes";
    { std::ofstream(at("huge.json")); }
    std::filesystem::resize_file(at("huge.json"), std::uintmax_t{1} << 30);
    files.push_back(unread("huge.json", "cannot read", larger));
    std::ofstream(at("one byte over.json"), std::ios::binary) << std::string(maxBytes + 1, ' ');
    files.push_back(unread("one byte over.json", "cannot read", larger));

    // Within the size limit, but as many values as it holds: far more than maxValues.
    std::string values = "[";
    while (values.size() + 4 < maxBytes) values += "0,";
    std::ofstream(at("values.json"), std::ios::binary) << values << "0]";
    files.push_back({at("values.json"),
                     "the file holds more than " + std::to_string(maxValues) + " values", true});
    return files;
}

}  // namespace kettartest
