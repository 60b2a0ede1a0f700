/*
 * Failure reasons come from errno, which later library calls may overwrite, so the value is picked
 * up before the cleanup calls run.
 */
#include "phone/device/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace phone {

std::string write_output_file(const std::filesystem::path &file, std::string_view bytes) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    struct Closer {
        void operator()(std::FILE *f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> f(std::fopen(tmp.c_str(), "wb"));
    if (!f) return std::strerror(errno);
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    ok = std::fflush(f.get()) == 0 && ok;
    int err = errno ? errno : EIO;
    // release() gives up ownership first, so Closer cannot close the stream a second time, and a
    // failed close also counts as a failed write.
    ok = std::fclose(f.release()) == 0 && ok;
    if (ok && std::rename(tmp.c_str(), file.c_str()) == 0) return {};
    if (ok) err = errno;
    std::remove(tmp.c_str());
    return std::strerror(err);
}

}  // namespace phone
