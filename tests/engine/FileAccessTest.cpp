/*
 * Exercises replaceFileAtomically and readWholeFile on real files in a temporary folder that the
 * fixture provides. The tests prepare files, links, permissions or a lowered size limit, make the
 * call, then compare the bytes, the permission bits and the folder's list of entries, so a
 * leftover temporary file shows up as well as wrong content. Expected failures are compared as
 * whole message texts, which failureOf takes from the FileError. The umask and the file size limit
 * belong to the whole process, so the test that changes one puts it back itself.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FileAccess.h"
#include "TempFolder.h"

namespace vorlan {
namespace {

namespace fs = std::filesystem;

// Read and written with the standard streams, so the checks do not rest on the code under test.
std::string readText(const fs::path& path) {
    // A file that cannot be opened reads as an empty string here, so a missing file and an empty
    // one look alike; the checks on entries() tell them apart.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text) {
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

// What the call threw as a FileError; empty when it returned.
std::string failureOf(const std::function<void()>& call) {
    // Only FileError is caught. An exception of another type goes on to gtest and fails the test
    // instead of passing as an expected refusal.
    try {
        call();
    } catch (const FileError& e) {
        return e.what();
    }
    return "";
}

// Every byte value, and longer than one read chunk without being a multiple of it.
std::string allBytes(std::size_t size) {
    std::string text(size, '\0');
    // 7 and 256 share no factor, so any 256 steps in a row meet each value once: i = 36 gives 252,
    // i = 37 gives 259 % 256 = 3. A size below 256 would miss some values.
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i * 7 % 256);
    return text;
}

// Lowers the largest file this process may write; the kernel then refuses the write that goes
// beyond with EFBIG, for root too. The signal that comes with it is ignored meanwhile.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        // Only the soft limit goes down. The hard limit stays, because a process that is not root
        // could not raise it again in the destructor.
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
        // The default action of SIGXFSZ ends the process, so without this line the oversized write
        // would kill the test program instead of returning an error.
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    // Two copies would each restore the saved values, the second one at a moment that has nothing
    // to do with the test.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // The limit is back up by now, so a write that the lowered limit would have cut cannot set
        // off the default action.
        std::signal(SIGXFSZ, savedHandler_);
    }

  private:
    rlimit saved_{};
    void (*savedHandler_)(int) = SIG_DFL;
};

class FileAccess : public ::testing::Test {
  protected:
    testing::TempFolder temp{"vorlan-file"};
    // Bound to what temp.path() returns, so temp must stay declared above: members are initialised
    // in the order of their declaration.
    const fs::path& folder = temp.path();

    std::string file(const std::string& name) const { return temp.file(name); }
    std::vector<std::string> entries() const { return temp.entries(); }
};

TEST_F(FileAccess, WritesTheWholeContentToANewFile) {
    // Fixes the mask so that the expected permissions do not depend on the machine: a file created
    // with the usual 0666 gets 0666 & ~027 = 0640, the three bits checked below.
    const mode_t savedMask = ::umask(027);
    const struct {
        const char* name;
        // A std::string with a given length, since a C string ends at the first zero byte: the
        // second case holds 6 bytes, where the bare literal would give just "a".
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"with zero bytes", std::string("a\0b\0\0c", 6)},
        {"every byte, several chunks", allBytes(200 * 1024 + 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("game.json");
        // Without this, the second and third case would replace a file instead of creating one,
        // and a replacement keeps the old permissions.
        fs::remove(path);
        replaceFileAtomically(path, c.content);
        EXPECT_EQ(readText(path), c.content);
        // The limit equals the size, so a file of exactly maxBytes must still be accepted; for the
        // empty case the limit is 0.
        EXPECT_EQ(readWholeFile(path, c.content.size()), c.content);
        EXPECT_EQ(fs::status(path).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(entries(), std::vector<std::string>{"game.json"});
    }
    ::umask(savedMask);
}

TEST_F(FileAccess, ReplacesAnExistingFileByRenamingANewOneOverIt) {
    const std::string path = file("game.json");
    const std::string old(100000, 'x');  // longer than the new content
    writeText(path, old);
    // Mode 0604 lets others read but not the group, a mix that the common umasks do not give a new
    // file. Finding it afterwards shows that it was taken over from the old file.
    const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(path, perms);
    // The open stream holds on to the old file itself. A rename only hands its name to another
    // file, so the old bytes stay readable until the stream closes.
    std::ifstream reader(path, std::ios::binary);  // opened before the replacement

    replaceFileAtomically(path, "new content");

    EXPECT_EQ(readText(path), "new content");
    EXPECT_EQ(fs::status(path).permissions(), perms);
    EXPECT_EQ(entries(), std::vector<std::string>{"game.json"});
    // A reader of the old file still sees all of it: the old file was never written to.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), old);
}

TEST_F(FileAccess, AFailureLeavesTheOldFileAndNoTemporaryFile) {
    writeText(folder / "plain file", "x");
    fs::create_directory(folder / "taken.json");
    writeText(folder / "game.json", "old save");
    const auto before = entries();
    const struct {
        const char* name;
        std::string path;
        std::string failure;
        // Only the last case sets a limit: 4096 bytes against a content of 65536, so the write
        // cannot be completed.
        std::size_t fileSizeLimit = 0;  // 0: none
    } cases[] = {
        {"no folder", file("no such folder/game.json"),
         "cannot create a file beside \"" + file("no such folder/game.json") +
             "\": No such file or directory"},
        {"a file for a folder", file("plain file/game.json"),
         "cannot create a file beside \"" + file("plain file/game.json") + "\": Not a directory"},
        {"a folder in the way", file("taken.json"),
         "cannot replace \"" + file("taken.json") + "\": Is a directory"},
        {"write cut short", file("game.json"),
         "cannot write \"" + file("game.json") + "\": File too large", 4096},
    };
    const std::string content = allBytes(64 * 1024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FileSizeLimit> limit;
        if (c.fileSizeLimit != 0) limit.emplace(c.fileSizeLimit);
        const std::string failure = failureOf([&] { replaceFileAtomically(c.path, content); });
        // Lifted before the checks, because the limit holds for every regular file the process
        // writes, a redirected test log included.
        limit.reset();
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(entries(), before) << "no temporary file is left";
        EXPECT_EQ(readText(folder / "game.json"), "old save");
    }
}

TEST_F(FileAccess, AReadOnlyFolderRefusesTheNewFileAndKeepsTheOld) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    const std::string path = file("game.json");
    writeText(path, "old save");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // The file itself is still writable, so writing into it in place would succeed; the refusal
    // must come from creating a new file beside it.
    const std::string failure = failureOf([&] { replaceFileAtomically(path, "new"); });
    // Write permission has to return, or game.json could not be removed from the folder
    // afterwards.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(failure, "cannot create a file beside \"" + path + "\": Permission denied");
    EXPECT_EQ(readText(path), "old save");
    EXPECT_EQ(entries(), std::vector<std::string>{"game.json"});
}

// A named pipe is read in a child process by the load tests, which cannot hang on it.
TEST_F(FileAccess, ReadingNamesWhatStoppedIt) {
    fs::create_directory(folder / "a folder.json");
    fs::create_symlink("/dev/null", folder / "null.json");
    writeText(folder / "ten.json", "0123456789");
    const struct {
        std::string path;
        // The largest size accepted, not the first one refused: ten.json holds 10 bytes, so 9
        // fails and 10 passes.
        std::size_t maxBytes;
        std::string failure;
    } cases[] = {
        {file("missing.json"), 100,
         "cannot open \"" + file("missing.json") + "\": No such file or directory"},
        {file("a folder.json"), 100,
         "cannot read \"" + file("a folder.json") + "\": a folder, not a regular file"},
        // The opened file counts, not the link to it.
        {file("null.json"), 100,
         "cannot read \"" + file("null.json") + "\": a device, not a regular file"},
        {file("ten.json"), 9, "cannot read \"" + file("ten.json") + "\": larger than 9 bytes"},
        {file("ten.json"), 10, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] { (void)readWholeFile(c.path, c.maxBytes); }), c.failure) << c.path;
}

// Files whose size says nothing of what they hold: the limit holds on what is read.
TEST_F(FileAccess, ReadingStopsAtTheLimitWhateverTheFileSaysItsSizeIs) {
    const std::string status = readWholeFile("/proc/self/status", 1 << 20);
    // The next call needs a file of more than 100 bytes to refuse, so the test stops here if there
    // are fewer.
    ASSERT_GT(status.size(), 100u) << "/proc reports a size of 0 for a file with content";
    EXPECT_EQ(failureOf([] { (void)readWholeFile("/proc/self/status", 100); }),
              "cannot read \"/proc/self/status\": larger than 100 bytes");
}

// A save through a link writes the file at the end of the links and keeps every link.
TEST_F(FileAccess, ALinkStaysAndTheFileItPointsToIsReplaced) {
    fs::create_directory(folder / "real");
    const struct {
        const char* name;
        // A relative target counts from the folder that holds the link: real/link.json with the
        // target game.json means real/game.json, not game.json in the outer folder.
        std::vector<std::pair<std::string, std::string>> links;  // name, target
        std::string saved;                                       // the path saved to
        std::string written;                                     // the file that must change
    } cases[] = {
        {"relative", {{"link.json", "real/game.json"}}, "link.json", "real/game.json"},
        {"absolute", {{"link.json", file("real/game.json")}}, "link.json", "real/game.json"},
        {"a link to a link",
         {{"link.json", "real/game.json"}, {"outer.json", "link.json"}},
         "outer.json",
         "real/game.json"},
        {"a link into its own folder",
         {{"real/link.json", "game.json"}},
         "real/link.json",
         "real/game.json"},
        {"to a file not yet there", {{"link.json", "real/new.json"}}, "link.json", "real/new.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(folder / "real")) fs::remove(entry);
        // Several cases use link.json, and create_symlink fails on a name that exists. fs::remove
        // deletes the link and not its target, and a missing name is no error.
        for (const auto& [name, target] : c.links) fs::remove(folder / name);
        writeText(folder / "real" / "game.json", "old game");
        fs::permissions(folder / "real" / "game.json",
                        fs::perms::owner_read | fs::perms::owner_write);
        for (const auto& [name, target] : c.links) fs::create_symlink(target, folder / name);

        replaceFileAtomically(file(c.saved), "new game");

        EXPECT_EQ(readText(folder / c.written), "new game");
        for (const auto& [name, target] : c.links) {
            EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
            // read_symlink returns the stored text, so a relative target must still be relative
            // and not turned into a full path.
            EXPECT_EQ(fs::read_symlink(folder / name), target) << name;
        }
        // new.json did not exist before the save, so it has no earlier permissions to keep.
        if (c.written == "real/game.json") {
            EXPECT_EQ(fs::status(folder / c.written).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write);
        }
        // Any other name in real/ would be a leftover of the save. new.json appears only in the
        // last case and link.json only in the one before it.
        for (const auto& entry : fs::directory_iterator(folder / "real")) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "game.json" || name == "new.json" || name == "link.json") << name;
        }
    }
}

TEST_F(FileAccess, ALinkThatLoopsIsRefusedAndNothingIsWritten) {
    // Each link points to the other, so following them never ends at a file.
    fs::create_symlink("b.json", folder / "a.json");
    fs::create_symlink("a.json", folder / "b.json");
    EXPECT_EQ(
        failureOf([&] { replaceFileAtomically(file("a.json"), "x"); }),
        "cannot follow the link \"" + file("a.json") + "\": Too many levels of symbolic links");
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.json", "b.json"}));
}

// The longest name a folder takes, 255 bytes, with no room for anything the temporary name
// would add.
TEST_F(FileAccess, EveryNameTheFolderTakesCanBeWritten) {
    const std::string name = std::string(250, 'n') + ".json";
    // The first call creates the file and the second replaces it, so both ways are tried with the
    // 250 + 5 = 255 byte name.
    replaceFileAtomically(file(name), "first");
    replaceFileAtomically(file(name), "second");
    EXPECT_EQ(readText(folder / name), "second");
    EXPECT_EQ(entries(), std::vector<std::string>{name});
}

}  // namespace
}  // namespace vorlan
