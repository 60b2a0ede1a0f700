#include "phone/kernel/loader.h"

#include <dlfcn.h>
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

namespace {

namespace fs = std::filesystem;

// An image's bytes, read the first time a process of it starts; the files do not change
// while the phone runs, so every phone of the host shares what was read.
struct Image {
    std::string path;
    std::string bytes;
};
std::mutex g_images_mutex;
std::map<std::string, std::shared_ptr<const Image>, std::less<>> g_images;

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

std::shared_ptr<const Image> image_of(std::string_view module) {
    std::lock_guard lock(g_images_mutex);
    if (auto it = g_images.find(module); it != g_images.end()) return it->second;
    auto image = std::make_shared<Image>();
    image->path = find_program_module(module);
    std::ifstream in(image->path, std::ios::binary);
    image->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) throw LoadError("cannot read the program module " + image->path);
    if (image->bytes.empty()) throw LoadError("the program module " + image->path + " is empty");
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
    const std::shared_ptr<const Image> image = image_of(module);
    path_ = image->path;
    auto failed = [&](const std::string &why) { return LoadError("cannot load the program module " + path_ + ": " + why); };
    // A file of its own for this copy: the dynamic linker hands out the copy it has already
    // loaded for a file it knows, by its name or by its inode.
    file_ = ::memfd_create(std::string(module).c_str(), MFD_CLOEXEC);
    if (file_ < 0) throw failed(std::strerror(errno));
    for (std::size_t done = 0; done < image->bytes.size();) {
        const ssize_t n = ::write(file_, image->bytes.data() + done, image->bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            ::close(file_);
            throw failed(std::strerror(n == 0 ? EIO : error));
        }
        done += static_cast<std::size_t>(n);
    }
    // The copy is opened by its descriptor's name, which stays the copy's while the
    // descriptor is open; a copy the linker could not unload keeps its name, so a name
    // still known is passed over for another descriptor of the same file.
    std::vector<int> passed_over;
    for (;;) {
        const std::string opened = "/proc/self/fd/" + std::to_string(file_);
        if (void *known = ::dlopen(opened.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            ::dlclose(known);
            passed_over.push_back(file_);
            file_ = ::dup(file_);
            if (file_ >= 0) continue;
            for (int fd : passed_over) ::close(fd);
            throw failed(std::strerror(errno));
        }
        // Every platform function is resolved now, so that a module the phone cannot serve
        // fails to start instead of failing in the middle of a run.
        handle_ = ::dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
        break;
    }
    for (int fd : passed_over) ::close(fd);
    if (!handle_) {
        const char *why = ::dlerror();
        ::close(file_);
        throw failed(why ? why : "unknown error");
    }
    entry_ = reinterpret_cast<int (*)(HINSTANCE, HINSTANCE, LPWSTR, int)>(::dlsym(handle_, kProgramStartSymbol));
    if (!entry_) {
        ::dlclose(handle_);
        ::close(file_);
        throw LoadError("the program module " + path_ + " has no " + kProgramStartSymbol);
    }
}

LoadedProgram::~LoadedProgram() {
    ::dlclose(handle_);
    ::close(file_);
}

}  // namespace phone
