#include "phone/kernel/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "phone/kernel/config.h"

namespace phone {

namespace {

constexpr const char *lock_name = "phone.lock";

std::string errno_text(int err) { return std::strerror(err); }

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

}  // namespace

DataFolder::DataFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec)
        throw BootError("cannot make the data folder " + dir_.string() + ": " + ec.message(), BootError::BadData);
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
}

DataFolder::~DataFolder() {
    if (lock_fd_ >= 0)
        ::close(lock_fd_);
}

std::optional<std::string> read_whole_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            return std::nullopt;
        throw BootError(path.string() + ": cannot be read: " + errno_text(errno), BootError::BadData);
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw BootError(path.string() + ": cannot be read", BootError::BadData);
    return std::move(text).str();
}

std::string write_file_atomically(const std::filesystem::path &path, std::string_view text) {
    auto temp = path;
    temp += ".new";
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(temp.c_str(), "wb"));
    if (!f)
        return "cannot write " + temp.string() + ": " + errno_text(errno);
    bool ok = std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
    ok = ok && std::fflush(f.get()) == 0;
    ok = ok && ::fsync(::fileno(f.get())) == 0;
    int err = errno;
    ok = std::fclose(f.release()) == 0 && ok;
    if (!ok) {
        std::remove(temp.c_str());
        return "cannot write " + temp.string() + ": " + errno_text(err);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        std::remove(temp.c_str());
        return "cannot replace " + path.string() + ": " + errno_text(err);
    }
    // The rename itself lasts only once the folder is on the disk.
    int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace phone
