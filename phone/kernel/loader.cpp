#include "phone/kernel/loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace phone {

// A program's image: its file, which one copy at a time is loaded from, its bytes, read
// when its first copy loads, the memory files further copies were loaded from that no copy
// uses any more, for the next ones, and the copy whose process ended last, kept for the
// next process. The files do not change while the phone runs, so every phone of the host
// shares them.
struct ProgramImage {
    // How a copy is set back to the data the image defines: the writable data that stays
    // writable once loaded (addresses from the copy's base), as the file holds it and the
    // dynamic linker relocates it, and the image's start-up and close-down code.
    struct Reset {
        std::uintptr_t start = 0;
        std::vector<unsigned char> bytes;  // the file's bytes there, zero past their end
        struct Fix {
            std::uintptr_t at = 0;
            std::uint64_t value = 0;  // from the copy's base when relative, else an address
            bool relative = false;
        };
        std::vector<Fix> fixes;  // the relocations that land there
        std::uintptr_t init = 0, fini = 0, init_array = 0, fini_array = 0;
        std::size_t init_count = 0, fini_count = 0;
    };
    // A copy whose process ended and whose close-down code ran.
    struct Kept {
        void *handle = nullptr;
        int file = -1;
        std::uintptr_t base = 0;
        int (*entry)(HINSTANCE, HINSTANCE, LPWSTR, int) = nullptr;
    };

    std::string path;
    bool file_in_use = false;
    std::string bytes;
    std::vector<int> spare;
    int loads = 0;               // copies the dynamic linker loaded
    bool reset_known = false;    // whether a copy said if copies can be set back
    std::optional<Reset> reset;  // none when they cannot: every copy is loaded afresh
    std::optional<Kept> kept;
    bool keeping = false;  // a copy is running its close-down code to be kept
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

std::string read_image(const std::string &path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes;
    if (in) {
        bytes.resize(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (!in) throw LoadError("cannot read the program module " + path);
    if (bytes.empty()) throw LoadError("the program module " + path + " is empty");
    return bytes;
}

// ---------------------------------------------------------------- setting a copy back
//
// A copy whose process ended is set back to the data its image defines instead of being
// unloaded and loaded again: its close-down code runs (the static destructors, as an unload
// runs them), and when the next process of the program starts, the copy's writable data
// is written again as the file holds it and relocated as the dynamic linker relocated it,
// and its start-up code runs (the static constructors, as a load runs them). What stays
// read-only once loaded (the code, the relocated tables) cannot have changed. An image with
// anything this does not set back (thread-local data, relocations of other kinds) is
// loaded afresh for every process.

// A copy's data is read and written byte by byte, unchecked: under the address sanitizer its
// globals' red zones lie among the relocated words, poisoned while the copy runs.
__attribute__((no_sanitize_address)) std::uint64_t copy_word(std::uintptr_t at) {
    std::uint64_t out = 0;
    const volatile unsigned char *p = reinterpret_cast<const volatile unsigned char *>(at);
    for (int i = 7; i >= 0; --i) out = out << 8 | p[i];
    return out;
}
__attribute__((no_sanitize_address)) void write_bytes(std::uintptr_t at, const unsigned char *bytes, std::size_t size) {
    volatile unsigned char *p = reinterpret_cast<volatile unsigned char *>(at);
    for (std::size_t i = 0; i < size; ++i) p[i] = bytes[i];
}

template <class T>
bool read_at(const std::string &file, std::uint64_t offset, T &out) {
    if (offset > file.size() || sizeof(T) > file.size() - offset) return false;
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

#if defined(__x86_64__)
constexpr unsigned kMachine = EM_X86_64;
#else
constexpr unsigned kMachine = EM_NONE;  // copies of other machines' images are loaded afresh
#endif

// The address a relocation of `symbol` (an index of the image's symbol table) binds to, as
// the dynamic linker finds it for a module loaded on its own (the host's scope first, which
// holds everything a module links with); none when it finds none.
struct Symbols {
    const std::string &file;
    std::uint64_t symtab = 0, strtab = 0, strsz = 0, versym = 0, verneed = 0, verneed_count = 0;

    std::optional<std::string_view> text(std::uint64_t at) const {
        if (at >= strsz || strtab + at >= file.size()) return std::nullopt;
        const char *s = file.data() + strtab + at;
        return std::string_view(s, strnlen(s, file.size() - (strtab + at)));
    }
    // The version the image asks for, when it asks for one.
    std::optional<std::string_view> version(std::uint64_t symbol) const {
        Elf64_Half index = 0;
        if (!versym || !read_at(file, versym + symbol * sizeof index, index) || (index & 0x7fff) < 2)
            return std::nullopt;
        std::uint64_t need = verneed;
        for (std::uint64_t n = 0; n < verneed_count && need; ++n) {
            Elf64_Verneed vn;
            if (!read_at(file, need, vn)) return std::nullopt;
            std::uint64_t aux = need + vn.vn_aux;
            for (unsigned a = 0; a < vn.vn_cnt; ++a) {
                Elf64_Vernaux va;
                if (!read_at(file, aux, va)) return std::nullopt;
                if (va.vna_other == (index & 0x7fff)) return text(va.vna_name);
                aux += va.vna_next;
            }
            need = vn.vn_next ? need + vn.vn_next : 0;
        }
        return std::nullopt;
    }
    // Whether the symbol resolved; `address` its address (0 for a weak one that is nowhere).
    bool resolve(std::uint64_t symbol, std::uint64_t &address) const {
        Elf64_Sym sym;
        if (!read_at(file, symtab + symbol * sizeof sym, sym)) return false;
        std::optional<std::string_view> name = text(sym.st_name);
        if (!name || name->empty()) return false;
        const std::string n(*name);
        std::optional<std::string_view> v = version(symbol);
        void *found = v ? ::dlvsym(RTLD_DEFAULT, n.c_str(), std::string(*v).c_str()) : ::dlsym(RTLD_DEFAULT, n.c_str());
        if (!found && ELF64_ST_BIND(sym.st_info) != STB_WEAK) return false;
        address = reinterpret_cast<std::uintptr_t>(found);
        return true;
    }
};

// How copies of the image `file` are set back, learnt from a copy just loaded at `base`,
// whose relocated data must be what this would write; none when they cannot be.
std::optional<ProgramImage::Reset> reset_of(const std::string &file, std::uintptr_t base) {
    Elf64_Ehdr eh;
    if (!read_at(file, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_machine != kMachine || eh.e_phentsize != sizeof(Elf64_Phdr))
        return std::nullopt;
    std::vector<Elf64_Phdr> loads;
    std::optional<Elf64_Phdr> writable, relro, dynamic;
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        if (!read_at(file, eh.e_phoff + i * sizeof ph, ph)) return std::nullopt;
        if (ph.p_type == PT_TLS || ph.p_type == PT_INTERP) return std::nullopt;
        if (ph.p_type == PT_GNU_RELRO) relro = ph;
        if (ph.p_type == PT_DYNAMIC) dynamic = ph;
        if (ph.p_type != PT_LOAD) continue;
        loads.push_back(ph);
        if (ph.p_flags & PF_W) {
            if (writable) return std::nullopt;  // one writable segment, as the linker makes it
            writable = ph;
        }
    }
    if (!dynamic) return std::nullopt;
    // A link-time address as an offset in the file.
    auto offset_of = [&](std::uint64_t address) -> std::uint64_t {
        for (const Elf64_Phdr &ph : loads)
            if (address >= ph.p_vaddr && address < ph.p_vaddr + ph.p_filesz)
                return ph.p_offset + (address - ph.p_vaddr);
        return 0;
    };

    ProgramImage::Reset reset;
    Symbols symbols{file};
    std::uint64_t rela = 0, rela_size = 0, jmprel = 0, jmprel_size = 0, plt_kind = DT_RELA;
    for (std::uint64_t at = dynamic->p_offset; at + sizeof(Elf64_Dyn) <= dynamic->p_offset + dynamic->p_filesz;
         at += sizeof(Elf64_Dyn)) {
        Elf64_Dyn d;
        if (!read_at(file, at, d)) return std::nullopt;
        if (d.d_tag == DT_NULL) break;
        const std::uint64_t v = d.d_un.d_val;
        switch (d.d_tag) {
            case DT_RELA:
                rela = offset_of(v);
                break;
            case DT_RELASZ:
                rela_size = v;
                break;
            case DT_JMPREL:
                jmprel = offset_of(v);
                break;
            case DT_PLTRELSZ:
                jmprel_size = v;
                break;
            case DT_PLTREL:
                plt_kind = v;
                break;
            case DT_SYMTAB:
                symbols.symtab = offset_of(v);
                break;
            case DT_STRTAB:
                symbols.strtab = offset_of(v);
                break;
            case DT_STRSZ:
                symbols.strsz = v;
                break;
            case DT_VERSYM:
                symbols.versym = offset_of(v);
                break;
            case DT_VERNEED:
                symbols.verneed = offset_of(v);
                break;
            case DT_VERNEEDNUM:
                symbols.verneed_count = v;
                break;
            case DT_INIT:
                reset.init = v;
                break;
            case DT_FINI:
                reset.fini = v;
                break;
            case DT_INIT_ARRAY:
                reset.init_array = v;
                break;
            case DT_INIT_ARRAYSZ:
                reset.init_count = v / sizeof(std::uintptr_t);
                break;
            case DT_FINI_ARRAY:
                reset.fini_array = v;
                break;
            case DT_FINI_ARRAYSZ:
                reset.fini_count = v / sizeof(std::uintptr_t);
                break;
            case DT_FLAGS:
                if (v & DF_TEXTREL) return std::nullopt;
                break;
            // Relocations of kinds this does not write again.
            case DT_REL:
            case DT_TEXTREL:
            case DT_PREINIT_ARRAY:
            case 36:  // DT_RELR
                return std::nullopt;
            default:
                break;
        }
    }
    if (plt_kind != DT_RELA || !symbols.symtab || !symbols.strtab) return std::nullopt;

    // What stays writable: the writable segment past the part made read-only once relocated.
    if (writable) {
        const std::uint64_t page = static_cast<std::uint64_t>(::getpagesize());
        std::uint64_t start = writable->p_vaddr;
        const std::uint64_t end = writable->p_vaddr + writable->p_memsz;
        if (relro && relro->p_vaddr >= writable->p_vaddr && relro->p_vaddr < end)
            start = std::max(start, (relro->p_vaddr + relro->p_memsz) & ~(page - 1));
        reset.start = start;
        for (std::uint64_t a = start; a < end; ++a) {
            const std::uint64_t in_file = a - writable->p_vaddr;
            reset.bytes.push_back(in_file < writable->p_filesz && writable->p_offset + in_file < file.size()
                                      ? static_cast<unsigned char>(file[writable->p_offset + in_file])
                                      : 0);
        }
    }
    const std::uint64_t start = reset.start, end = reset.start + reset.bytes.size();
    for (auto [table, size] : {std::pair{rela, rela_size}, {jmprel, jmprel_size}}) {
        if (size && !table) return std::nullopt;
        for (std::uint64_t at = table; at + sizeof(Elf64_Rela) <= table + size; at += sizeof(Elf64_Rela)) {
            Elf64_Rela r;
            if (!read_at(file, at, r)) return std::nullopt;
            if (r.r_offset + 8 <= start || r.r_offset >= end) continue;  // read-only once relocated
            if (r.r_offset < start || r.r_offset + 8 > end) return std::nullopt;
            ProgramImage::Reset::Fix fix{r.r_offset, 0, false};
            switch (ELF64_R_TYPE(r.r_info)) {
                case R_X86_64_NONE:
                    continue;
                case R_X86_64_RELATIVE:
                    fix.value = static_cast<std::uint64_t>(r.r_addend);
                    fix.relative = true;
                    break;
                case R_X86_64_64:
                case R_X86_64_GLOB_DAT:
                case R_X86_64_JUMP_SLOT: {
                    std::uint64_t address = 0;
                    if (!symbols.resolve(ELF64_R_SYM(r.r_info), address)) return std::nullopt;
                    fix.value = address + static_cast<std::uint64_t>(r.r_addend);
                    break;
                }
                default:
                    return std::nullopt;
            }
            // The copy just loaded holds what the dynamic linker wrote: it must be this.
            if (copy_word(base + fix.at) != (fix.relative ? base + fix.value : fix.value)) return std::nullopt;
            reset.fixes.push_back(fix);
        }
    }
    return reset;
}

using StartCode = void (*)(int, char **, char **);

// The image's start-up code, in the dynamic linker's order.
void start_up(const ProgramImage::Reset &reset, std::uintptr_t base) {
    if (reset.init) reinterpret_cast<StartCode>(base + reset.init)(0, nullptr, environ);
    const auto *array = reinterpret_cast<const std::uintptr_t *>(base + reset.init_array);
    for (std::size_t i = 0; reset.init_array && i < reset.init_count; ++i)
        if (array[i] != 0 && array[i] != UINTPTR_MAX) reinterpret_cast<StartCode>(array[i])(0, nullptr, environ);
}

// Its close-down code, in the dynamic linker's order: the array from its end, then DT_FINI.
void close_down(const ProgramImage::Reset &reset, std::uintptr_t base) {
    const auto *array = reinterpret_cast<const std::uintptr_t *>(base + reset.fini_array);
    for (std::size_t i = reset.fini_array ? reset.fini_count : 0; i > 0; --i)
        if (array[i - 1] != 0 && array[i - 1] != UINTPTR_MAX) reinterpret_cast<void (*)()>(array[i - 1])();
    if (reset.fini) reinterpret_cast<void (*)()>(base + reset.fini)();
}

// The copy's writable data as the image defines it.
void write_image_data(const ProgramImage::Reset &reset, std::uintptr_t base) {
    write_bytes(base + reset.start, reset.bytes.data(), reset.bytes.size());
    for (const ProgramImage::Reset::Fix &fix : reset.fixes) {
        const std::uint64_t value = fix.relative ? base + fix.value : fix.value;
        unsigned char word[sizeof value];
        for (std::size_t i = 0; i < sizeof value; ++i) word[i] = static_cast<unsigned char>(value >> (8 * i));
        write_bytes(base + fix.at, word, sizeof word);
    }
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
    if (take_kept()) return;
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
    link_map *map = nullptr;
    if (::dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map) base_ = map->l_addr;
    learn_reset(map != nullptr);
}

LoadedProgram::~LoadedProgram() {
    if (keep()) return;
    ::dlclose(handle_);
    give_back_file();
}

// The second copy the dynamic linker loads of an image says whether copies can be set back:
// it is relocated as the dynamic linker does it, and its start-up code has not run again. A
// program that runs once costs nothing more.
void LoadedProgram::learn_reset(bool located) {
    std::lock_guard lock(g_images_mutex);
    if (++image_->loads < 2 || image_->reset_known) return;
    image_->reset_known = true;
    if (!located) return;
    try {
        if (image_->bytes.empty()) image_->bytes = read_image(path_);
    } catch (const LoadError &) {
        return;  // loaded afresh each time, as the file was read when it loaded
    }
    image_->reset = reset_of(image_->bytes, base_);
}

// The copy kept when the last process of the program ended, set back, for this process.
bool LoadedProgram::take_kept() {
    {
        std::lock_guard lock(g_images_mutex);
        if (!image_->kept) return false;
        handle_ = image_->kept->handle;
        file_ = image_->kept->file;
        base_ = image_->kept->base;
        entry_ = image_->kept->entry;
        image_->kept.reset();
    }
    // The image's reset never changes once known, and a copy is kept only when it has one.
    write_image_data(*image_->reset, base_);
    start_up(*image_->reset, base_);
    set_back_ = true;
    return true;
}

// Keeps this copy for the next process when the image's copies can be set back and no other
// copy is kept: its close-down code runs now, as an unload would run it.
bool LoadedProgram::keep() {
    {
        std::lock_guard lock(g_images_mutex);
        if (!image_->reset || image_->kept || image_->keeping) return false;
        image_->keeping = true;
    }
    close_down(*image_->reset, base_);
    std::lock_guard lock(g_images_mutex);
    image_->kept = ProgramImage::Kept{handle_, file_, base_, entry_};
    image_->keeping = false;
    return true;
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
            image_->bytes = read_image(path_);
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
