// The phone's data folder: one phone at a time holds it, and the files that make up its
// persistent state are replaced together, so a phone killed at any moment leaves all of
// them as one whole commit left them.
//
// A commit writes each file's new text beside it as NAME.new, then makes the file
// `commit`, renames each NAME.new over NAME and removes `commit`. `commit` says that the
// .new files beside it are complete: a phone that opens the folder finishes the renames
// when it is there, and removes the .new files when it is not (their commit never
// became whole). A file of the unit that is a symbolic link is written through it: the
// target is replaced the same way (its NAME.new beside it) and the link stays a link.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace phone {

class DataFolder {
public:
    // Makes the folder if needed, locks it and finishes or drops a commit that a killed
    // phone left half done. `unit` names the files that are committed together. Throws
    // BootError when another phone holds the folder or it cannot be used.
    DataFolder(std::filesystem::path dir, std::vector<std::string> unit);
    ~DataFolder();
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    const std::filesystem::path &dir() const { return dir_; }
    std::filesystem::path file(std::string_view name) const { return dir_ / name; }

    struct FileText {
        std::string name;  // one of the unit's files
        std::string text;
    };
    // Replaces these files as one. A file keeps the mode of the one it replaces. Returns
    // an empty string, or what went wrong; then the files are as the last commit left
    // them (or the next phone finds them so).
    std::string commit(const std::vector<FileText> &files);

    // For tests: told each step of a commit as the disk takes it, in order: "write PATH",
    // "sync PATH" (a file or a folder), "rename PATH.new".
    void on_step(std::function<void(const std::string &)> told) { on_step_ = std::move(told); }

private:
    // Finishes or drops what an interrupted commit left; an empty string or what failed.
    std::string recover();
    // Where a file of the unit lives: DIR/name, or the target of the link DIR/name is.
    std::filesystem::path target(std::string_view name) const;
    std::filesystem::path new_file(std::string_view name) const;
    std::string write_new_file(const std::filesystem::path &path, std::string_view text,
                               const std::filesystem::path &like) const;
    // Renames name's .new file over it; an empty string or what failed.
    std::string rename_new(std::string_view name) const;
    bool sync(int fd, const std::filesystem::path &path) const;
    void sync_folder(const std::filesystem::path &dir) const;
    // The data folder and every folder a link of the unit leads to.
    void sync_folders() const;
    void step(std::string_view what, const std::filesystem::path &path) const;

    std::filesystem::path dir_;
    std::vector<std::string> unit_;
    int lock_fd_ = -1;
    std::function<void(const std::string &)> on_step_;
};

// The whole file, or nullopt when it does not exist. Throws BootError when it exists but
// is not a regular file (a directory, a device, a pipe: what would never end or is no
// file of data), holds more than `limit` bytes, or cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path &path,
                                           std::size_t limit = std::string().max_size());

}  // namespace phone
