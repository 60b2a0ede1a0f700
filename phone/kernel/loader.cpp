#include "phone/kernel/loader.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace phone {

// A program's image: its file, which one copy at a time is loaded from, its bytes, read the
// first time a second copy is wanted, and the memory files further copies were loaded from
// that no copy uses any more, for the next ones. The files do not change while the phone
// runs, so every phone of the host shares them.
struct ProgramImage {
    std::string path;
    bool file_in_use = false;
    std::string bytes;
    std::vector<int> spare;
};

namespace {

namespace fs = std::filesystem;

std::mutex g_images_mutex;  // guards g_images and every image's spare files
std::map<std::string, std::shared_ptr<ProgramImage>, std::less<>> g_images;

// A copy is loaded by its file's descriptor's name.
std::string name_of(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether the dynamic linker has a copy by that name loaded (a look through its list, which
// costs no system call, unlike asking dlopen).
bool loaded(const std::string &name) {
    auto same = [](dl_phdr_info *info, std::size_t, void *wanted) {
        return info->dlpi_name && *static_cast<const std::string *>(wanted) == info->dlpi_name ? 1 : 0;
    };
    return ::dl_iterate_phdr(same, const_cast<std::string *>(&name)) != 0;
}

std::vector<fs::path> module_folders() {
    std::vector<fs::path> folders;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) folders.push_back(self.parent_path() / "programs");
#ifdef VELUN_PROGRAM_DIR
    folders.emplace_back(VELUN_PROGRAM_DIR);
#endif
    return folders;
}

std::shared_ptr<ProgramImage> image_of(std::string_view module) {
    std::lock_guard lock(g_images_mutex);
    if (auto it = g_images.find(module); it != g_images.end()) return it->second;
    auto image = std::make_shared<ProgramImage>();
    image->path = find_program_module(module);
    return g_images.emplace(std::string(module), std::move(image)).first->second;
}

}  // namespace

std::string find_program_module(std::string_view module) {
    const std::string file = std::string(module) + ".so";
    std::string looked;
    for (const fs::path &folder : module_folders()) {
        std::error_code error;
        if (fs::is_regular_file(folder / file, error)) return (folder / file).string();
        looked += (looked.empty() ? "" : ", ") + folder.string();
    }
    throw LoadError("the program module " + file + " is missing (looked in " + looked + ")");
}

LoadedProgram::LoadedProgram(std::string_view module) {
    image_ = image_of(module);
    path_ = image_->path;
    file_ = take_file(module);
    // Every platform function is resolved now, so that a module the phone cannot serve
    // fails to start instead of failing in the middle of a run.
    handle_ = ::dlopen(file_ < 0 ? path_.c_str() : name_of(file_).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char *why = ::dlerror();
        give_back_file();
        throw LoadError("cannot load the program module " + path_ + ": " + (why ? why : "unknown error"));
    }
    entry_ = reinterpret_cast<int (*)(HINSTANCE, HINSTANCE, LPWSTR, int)>(::dlsym(handle_, kProgramStartSymbol));
    if (!entry_) {
        ::dlclose(handle_);
        give_back_file();
        throw LoadError("the program module " + path_ + " has no " + kProgramStartSymbol);
    }
}

LoadedProgram::~LoadedProgram() {
    ::dlclose(handle_);
    give_back_file();
}

// A file of its own for this copy, -1 for the image's own: the dynamic linker hands out the
// copy it has already loaded for a file it knows, by its name or by its inode. The image's
// file serves while no copy is loaded from it; else a spare memory file, or a new one
// holding the image's bytes. A name the linker still knows (a copy it could not unload) is
// passed over for another descriptor.
int LoadedProgram::take_file(std::string_view module) {
    auto failed = [&](int error) {
        return LoadError("cannot load the program module " + path_ + ": " + std::strerror(error));
    };
    int fd = -1;
    {
        std::lock_guard lock(g_images_mutex);
        if (!image_->file_in_use && !loaded(path_)) {
            image_->file_in_use = true;
            return -1;
        }
        if (!image_->spare.empty()) {
            fd = image_->spare.back();
            image_->spare.pop_back();
        } else if (image_->bytes.empty()) {
            std::ifstream in(path_, std::ios::binary);
            std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (!in.good() && !in.eof()) throw LoadError("cannot read the program module " + path_);
            if (bytes.empty()) throw LoadError("the program module " + path_ + " is empty");
            image_->bytes = std::move(bytes);
        }
    }
    if (fd < 0) {
        fd = ::memfd_create(std::string(module).c_str(), MFD_CLOEXEC);
        if (fd < 0) throw failed(errno);
        for (std::size_t done = 0; done < image_->bytes.size();) {
            const ssize_t n = ::write(fd, image_->bytes.data() + done, image_->bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int error = n == 0 ? EIO : errno;
                ::close(fd);
                throw failed(error);
            }
            done += static_cast<std::size_t>(n);
        }
    }
    std::vector<int> passed_over;
    while (fd >= 0 && loaded(name_of(fd))) {
        passed_over.push_back(fd);
        fd = ::dup(fd);
    }
    const int error = errno;
    for (int old : passed_over) ::close(old);
    if (fd < 0) throw failed(error);
    return fd;
}

// The copy's file goes back to the image; a memory file only once no copy is loaded from it.
void LoadedProgram::give_back_file() {
    if (file_ < 0) {
        std::lock_guard lock(g_images_mutex);
        image_->file_in_use = false;
        return;
    }
    if (loaded(name_of(file_))) {
        ::close(file_);
        return;
    }
    std::lock_guard lock(g_images_mutex);
    image_->spare.push_back(file_);
}

}  // namespace phone
