// Modules and their resources: each program's compiled resources and the system
// resource library, read in their real binary formats.
//
// A program's module is made the first time a process of it starts and lives as long
// as the phone; its handle is the instance WinMain gets. Libraries (only
// \windows\tapres.dll on this phone) are counted per process: LoadLibraryW adds a
// reference, FreeLibrary drops one, and a process's references go when it ends. A
// process can use a library handle only while it holds a reference to it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phone/kernel/dib.h"
#include "phone/kernel/res_file.h"

namespace phone {

class Scheduler;
class EventLog;
class Faults;
struct ProgramInfo;

// One module's resources: the compiled image, copied so that every resource's data is
// DWORD-aligned as the platform's loader maps it, and the image's directory.
class Module {
public:
    // Throws ResourceFormatError, naming the module, when the image does not read.
    Module(std::string name, bool library, const unsigned char *res, std::size_t size);

    const std::string &name() const { return name_; }
    bool is_library() const { return library_; }
    const ResourceDirectory &resources() const { return directory_; }
    // The data of one of this module's resources; stays valid as long as the module.
    const unsigned char *data(const ResourceEntry &e) const { return image() + e.offset; }

private:
    const unsigned char *image() const { return reinterpret_cast<const unsigned char *>(image_.data()); }

    std::string name_;
    bool library_;
    std::vector<std::uint32_t> image_;
    ResourceDirectory directory_;
};

// The LANGID of a locale name ("de_DE", "de-DE", "de_DE.UTF-8", "de"); LANG_NEUTRAL (0)
// for a name no Windows language matches.
std::uint16_t langid_for_locale(std::string_view locale);

class Modules {
public:
    Modules(Scheduler &scheduler, EventLog &log, Faults &faults);
    ~Modules();
    Modules(const Modules &) = delete;
    Modules &operator=(const Modules &) = delete;

    // ---- the module table
    // The instance of a program, made on its first start. Throws ResourceFormatError
    // when the program's compiled resources do not read.
    HINSTANCE load_program_module(const ProgramInfo &program);
    // The module of a part of the phone itself (the controls' words), made on first use
    // and kept, like a program's: it needs no library reference to be used.
    HINSTANCE load_system_module(const std::string &name, const unsigned char *res, std::size_t size);
    // LoadLibraryW, FreeLibrary, GetModuleHandleW for the calling process (the driver
    // counts as process 0). Failures set the last error.
    HMODULE load_library(const WCHAR *path);
    bool free_library(HMODULE module);
    HMODULE module_handle(const WCHAR *name);
    // Library references the process holds.
    std::size_t library_refs(DWORD pid) const;
    // The module a handle names, if the calling process may use it; a null handle is
    // the calling process's own instance.
    const Module *module(HMODULE handle) const;

    // ---- resources (as FindResourceW, LoadResource, SizeofResource, LoadStringW)
    HRSRC find_resource(HMODULE module, const WCHAR *name, const WCHAR *type);
    HGLOBAL load_resource(HMODULE module, HRSRC resource);
    DWORD sizeof_resource(HMODULE module, HRSRC resource);
    int load_string(HINSTANCE instance, UINT id, WCHAR *buffer, int buffer_max);
    // The whole of one string as LoadStringW finds it (in the phone's language as it is
    // now); empty when there is none. For the phone's own programs and controls.
    std::u16string string_text(HINSTANCE instance, UINT id);
    // One string of a system module's string table (load_system_module, then string_text).
    std::u16string system_string(const std::string &module, const unsigned char *res, std::size_t size, UINT id);
    // The pixels LoadIconW and LoadBitmapW make their handles from; null with the last
    // error set, and for a resource that does not decode the reason in
    // last_format_error() and the event log.
    std::optional<ArgbImage> load_icon_image(HINSTANCE instance, const WCHAR *name);
    std::optional<ArgbImage> load_bitmap_image(HINSTANCE instance, const WCHAR *name);
    // The name of the resource whose loaded data this is (for the event log).
    std::optional<NameOrId> resource_at(const void *data) const;
    // How many bytes of a module's resource lie from `data` to the resource's end, when
    // `data` points into one; for callers handed a bare pointer (DialogBoxIndirectParamW).
    std::optional<std::size_t> resource_bytes_from(const void *data) const;
    const std::string &last_format_error() const { return last_format_error_; }

    // The language resources are chosen in: the phone's locale, read at every call
    // because the locale can change while programs run.
    std::uint16_t preferred_language() const;
    // The edge of a large icon at the phone's dpi (32 pixels at 96 dpi).
    int icon_size() const;

private:
    const Module *usable(std::uintptr_t handle) const;
    const ResourceEntry *entry(HMODULE module, HRSRC resource, const Module **owner) const;
    std::optional<ArgbImage> decode_failed(const Module &m, const char *what, const std::string &reason);
    void release_all(DWORD pid);

    Scheduler &scheduler_;
    EventLog &log_;
    Faults &faults_;
    std::vector<std::unique_ptr<Module>> modules_;  // a module's handle is (index + 1) << 16
    struct ProgramKey {
        std::string name;
        const unsigned char *res;
        std::size_t size;
        auto operator<=>(const ProgramKey &) const = default;
    };
    std::map<ProgramKey, std::size_t> programs_;
    std::optional<std::size_t> tapres_;
    std::map<DWORD, std::map<std::size_t, unsigned>> refs_;  // pid -> module index -> count
    std::string last_format_error_;
    mutable std::string cached_locale_;
    mutable std::uint16_t cached_langid_ = 0;
};

}  // namespace phone
