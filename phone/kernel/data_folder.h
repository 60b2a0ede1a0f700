// The phone's data folder: one phone at a time holds it, and its files are replaced
// whole, so a phone killed at any moment leaves each file either old or new.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace phone {

class DataFolder {
public:
    // Makes the folder if needed and locks it; throws BootError when another phone holds
    // it or it cannot be used.
    explicit DataFolder(std::filesystem::path dir);
    ~DataFolder();
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    const std::filesystem::path &dir() const { return dir_; }
    std::filesystem::path file(std::string_view name) const { return dir_ / name; }

private:
    std::filesystem::path dir_;
    int lock_fd_ = -1;
};

// The whole file, or nullopt when it does not exist; throws BootError when it exists
// but cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path &path);

// Replaces the file with `text`: a temporary file beside it, flushed to the disk, then
// renamed over it. Returns an empty string, or what went wrong.
std::string write_file_atomically(const std::filesystem::path &path, std::string_view text);

}  // namespace phone
