// Test support: a fresh, empty folder in the temp folder for one test, removed with
// everything in it when the test ends, whether it passed, failed an assertion or threw.
#pragma once

#include <filesystem>
#include <string_view>

namespace phone::testing {

class ScratchFolder {
public:
    // The folder is named velun-<label>-XXXXXX, unique among tests run side by side.
    explicit ScratchFolder(std::string_view label = "test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path &name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace phone::testing
