#include "phone/kernel/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "phone/kernel/config.h"

namespace phone {

namespace {

constexpr const char *lock_name = "phone.lock";
constexpr const char *commit_name = "commit";

std::string errno_text(int err) { return std::strerror(err); }

bool is_there(const std::filesystem::path &path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Where a file's text lives: a symbolic link is followed to its target, so that a commit
// replaces the target, as editors save through a link, and the link stays a link.
std::filesystem::path through_links(std::filesystem::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(path, ec)) break;
        std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

}  // namespace

void DataFolder::step(std::string_view what, const std::filesystem::path &path) const {
    if (on_step_) on_step_(std::string(what) + " " + path.string());
}

// Puts what was written to the open file `fd` (the file or folder at `path`) on the disk.
bool DataFolder::sync(int fd, const std::filesystem::path &path) const {
    if (::fsync(fd) != 0) return false;
    step("sync", path);
    return true;
}

// The folder's entries (new names, renames, removals) last only once it is on the disk.
void DataFolder::sync_folder(const std::filesystem::path &dir) const {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        sync(fd, dir);
        ::close(fd);
    }
}

// Writes `text` to a fresh file at `path`, with the mode of `like` when that exists,
// and flushes it to the disk. An empty string, or what went wrong.
std::string DataFolder::write_new_file(const std::filesystem::path &path, std::string_view text,
                                       const std::filesystem::path &like) const {
    ::unlink(path.c_str());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return "cannot write " + path.string() + ": " + errno_text(errno);
    bool ok = true;
    struct stat old;
    if (::stat(like.c_str(), &old) == 0) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    if (ok) step("write", path);
    ok = ok && sync(fd, path);
    int err = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
        return "cannot write " + path.string() + ": " + errno_text(err ? err : EIO);
    }
    return {};
}

std::string DataFolder::rename_new(std::string_view name) const {
    const auto to = target(name);
    auto from = to;
    from += ".new";
    if (std::rename(from.c_str(), to.c_str()) != 0) return "cannot replace " + to.string() + ": " + errno_text(errno);
    step("rename", from);
    return {};
}

void DataFolder::sync_folders() const {
    std::vector<std::filesystem::path> done;
    for (const auto &name : unit_) {
        auto dir = target(name).parent_path();
        if (std::find(done.begin(), done.end(), dir) == done.end()) done.push_back(dir);
    }
    if (std::find(done.begin(), done.end(), dir_) == done.end()) done.push_back(dir_);
    for (const auto &dir : done) sync_folder(dir);
}

DataFolder::DataFolder(std::filesystem::path dir, std::vector<std::string> unit)
    : dir_(std::move(dir)), unit_(std::move(unit)) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) throw BootError("cannot make the data folder " + dir_.string() + ": " + ec.message(), BootError::BadData);
    auto lock_path = dir_ / lock_name;
    lock_fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_fd_ < 0)
        throw BootError("cannot use the data folder " + dir_.string() + ": " + errno_text(errno), BootError::BadData);
    // flock locks belong to the open file, so a second phone in this same process is
    // kept out as surely as one in another process; the lock ends with the process.
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(lock_fd_);
        lock_fd_ = -1;
        if (err == EWOULDBLOCK)
            throw BootError("the data folder " + dir_.string() + " is in use by another phone", BootError::FolderInUse);
        throw BootError("cannot lock the data folder " + dir_.string() + ": " + errno_text(err), BootError::BadData);
    }
    std::string error = recover();
    if (!error.empty()) {
        ::close(lock_fd_);
        lock_fd_ = -1;
        throw BootError("cannot finish the save a stopped phone left in " + dir_.string() + ": " + error,
                        BootError::BadData);
    }
}

DataFolder::~DataFolder() {
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

std::optional<std::string> read_whole_file(const std::filesystem::path &path, std::size_t limit) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw BootError(path.string() + ": cannot be read: " + errno_text(errno), BootError::BadData);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        throw BootError(path.string() + ": cannot be read: " + errno_text(errno), BootError::BadData);
    if (S_ISDIR(st.st_mode)) throw BootError(path.string() + ": is a directory, not a file", BootError::BadData);
    if (!S_ISREG(st.st_mode)) {
        const char *kind = S_ISCHR(st.st_mode)    ? "a character device"
                           : S_ISBLK(st.st_mode)  ? "a block device"
                           : S_ISFIFO(st.st_mode) ? "a pipe"
                           : S_ISSOCK(st.st_mode) ? "a socket"
                                                  : "not a file of data";
        throw BootError(path.string() + ": is not a regular file but " + std::string(kind), BootError::BadData);
    }
    auto too_long = [&] {
        return BootError(path.string() + ": is larger than " + std::to_string(limit / (1024 * 1024)) +
                             " MiB, the most the phone reads of such a file",
                         BootError::BadData);
    };
    if (static_cast<std::uintmax_t>(st.st_size) > limit) throw too_long();
    // The file may grow while it is read: no more than the limit is ever taken.
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw BootError(path.string() + ": cannot be read: " + errno_text(errno), BootError::BadData);
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > limit - text.size()) throw too_long();
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

std::filesystem::path DataFolder::target(std::string_view name) const { return through_links(file(name)); }

std::filesystem::path DataFolder::new_file(std::string_view name) const {
    auto path = target(name);
    path += ".new";
    return path;
}

std::string DataFolder::recover() {
    const auto marker = file(commit_name);
    if (!is_there(marker)) {
        // A commit that never became whole: what it wrote is dropped.
        for (const auto &name : unit_) ::unlink(new_file(name).c_str());
        return {};
    }
    for (const auto &name : unit_)
        if (is_there(new_file(name)))
            if (std::string error = rename_new(name); !error.empty()) return error;
    sync_folders();
    if (::unlink(marker.c_str()) != 0) return "cannot remove " + marker.string() + ": " + errno_text(errno);
    sync_folder(dir_);
    return {};
}

std::string DataFolder::commit(const std::vector<FileText> &files) {
    if (files.empty()) return {};
    if (std::string error = recover(); !error.empty()) return error;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string error = write_new_file(new_file(files[i].name), files[i].text, target(files[i].name));
        if (!error.empty()) {
            for (std::size_t j = 0; j < i; ++j) ::unlink(new_file(files[j].name).c_str());
            return error;
        }
    }
    const auto marker = file(commit_name);
    // The new files' names are on the disk before anything is renamed over the old ones.
    sync_folders();
    if (files.size() > 1) {
        // From here on the commit is whole: a kill leaves it for the next phone to finish.
        int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            int err = errno;
            for (const auto &f : files) ::unlink(new_file(f.name).c_str());
            return "cannot write " + marker.string() + ": " + errno_text(err);
        }
        ::close(fd);
        step("write", marker);
        sync_folder(dir_);
    }
    for (const auto &f : files) {
        if (std::string error = rename_new(f.name); !error.empty()) {
            if (files.size() == 1) ::unlink(new_file(f.name).c_str());
            return error;
        }
    }
    sync_folders();
    if (files.size() > 1) {
        ::unlink(marker.c_str());
        sync_folder(dir_);
    }
    return {};
}

}  // namespace phone
