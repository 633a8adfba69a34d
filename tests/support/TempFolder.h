/*
 * Makes a uniquely named directory under the test framework's temp directory, hands out paths
 * inside it and deletes the whole tree on destruction.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vorlan::testing {

// A fresh folder for one test, removed with all it holds (even after a test made it read-only).
class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::path(::testing::TempDir()) / (prefix + "-XXXXXX")).string();
        // mkdtemp fills in the X's in place, so pattern holds the real name afterwards. On failure
        // path_ stays empty, and the expectation below fails the test without ending it.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "no temporary folder";
    }
    ~TempFolder() {
        std::error_code ignored;
        // Owner rights come back first, because entries can't be unlinked from a folder that is
        // not writable. Errors go into the code, so the destructor doesn't throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // The names in the folder, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace vorlan::testing
