/*
 * Keeps one append-only table of modules and answers the platform's module and resource calls from
 * it. A handle encodes a position in that table, so a call turns the handle back into an index,
 * checks that the current process may use it, picks a directory entry in the phone's language and
 * reads the data in place. Programs are found again by key, while the one library is made on its
 * first load and guarded by per-process reference counts. Because modules are not removed from the
 * table, handles and data pointers stay good until the table itself is destroyed. The counts do
 * change, by load, by free and by the scheduler's process-exit hook.
 */
#include "phone/kernel/modules.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "phone/kernel/faults.h"
#include "phone/kernel/scheduler.h"
#include "phone/kernel/phone_resources.h"
#include "phone/kernel/utf.h"

namespace phone {

namespace {

constexpr std::uint16_t kRtIcon = 3;
constexpr std::uint16_t kRtBitmap = 2;
constexpr std::uint16_t kRtString = 6;
constexpr std::uint16_t kRtGroupIcon = 14;
// The upper part of a handle is the module index plus one, and the low 16 bits are zero for a
// module or the entry index plus one for a resource. Module index 2 is 0x30000, and its entry
// index 4 is 0x30005.
constexpr std::uintptr_t kHandleShift = 16;

std::uintptr_t value_of(const void *h) { return reinterpret_cast<std::uintptr_t>(h); }

// A resource name or type as the caller passes it: MAKEINTRESOURCE(id), "#id", or a name.
NameOrId resource_name(const WCHAR *p) {
    if (IS_INTRESOURCE(p)) return NameOrId::ordinal(static_cast<std::uint16_t>(value_of(p)));
    std::u16string s(p);
    // A lone "#" has no digits to read and stays a name.
    if (s.size() > 1 && s[0] == u'#') {
        unsigned long v = 0;
        bool digits = true;
        for (std::size_t i = 1; i < s.size() && digits; ++i) {
            digits = s[i] >= u'0' && s[i] <= u'9';
            v = v * 10 + (s[i] - u'0');
            // Stopping as soon as the value leaves 16 bits keeps the sum from growing with a long
            // digit string. "#70000" reaches 7000, then 70000, and is then kept as the name
            // "#70000".
            if (v > 0xFFFF) digits = false;
        }
        if (digits) return NameOrId::ordinal(static_cast<std::uint16_t>(v));
    }
    return NameOrId::named(std::move(s));
}

std::string describe(const NameOrId &n) { return n.id ? "#" + std::to_string(*n.id) : to_utf8(n.name); }

// For the event log: an ordinal as its number, a name as its text.
std::string describe_bare(const NameOrId &n) { return n.id ? std::to_string(*n.id) : to_utf8(n.name); }

// A library path as the loader compares it: lower case, ".dll" added to a name without
// an extension (the platform's loader does the same).
std::u16string library_key(const WCHAR *path) {
    std::u16string s(path);
    for (char16_t &c : s)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    const std::size_t slash = s.find_last_of(u'\\');
    const std::size_t base = slash == std::u16string::npos ? 0 : slash + 1;
    // The search for a dot starts after the last backslash, so a dot in a directory name does not
    // count as an extension: "\a.b\tapres" still gets ".dll".
    if (s.find(u'.', base) == std::u16string::npos) s += u".dll";
    return s;
}

bool names_tapres(const std::u16string &key) { return key == u"\\windows\\tapres.dll" || key == u"tapres.dll"; }

}  // namespace

// ---------------------------------------------------------------- Module

Module::Module(std::string name, bool library, const unsigned char *res, std::size_t size)
    : name_(std::move(name)), library_(library), image_((size + 3) / 4) {
    // The buffer is rounded up to whole 32-bit words, so 5 bytes take 2 words. A module without
    // resources may come with a null pointer, which memcpy must not be given.
    if (size) std::memcpy(image_.data(), res, size);
    try {
        // Parsing gets the byte size, not the rounded buffer size, so the padding is not taken for
        // resource data.
        directory_ = ResourceDirectory::parse(image_.data(), size);
        // LoadStringW reads blocks on the spot; a bad one is better found now.
        for (const ResourceEntry &e : directory_.entries())
            if (e.type == NameOrId::ordinal(kRtString)) check_string_block(data(e), e.size);
    } catch (const ResourceFormatError &err) {
        // The same exception type goes on to the caller, now with the module's name in front,
        // since the parser does not know whose bytes it reads.
        throw ResourceFormatError("resources of " + name_ + ": " + err.what());
    }
}

// ---------------------------------------------------------------- languages

std::uint16_t langid_for_locale(std::string_view locale) {
    // The encoding and the modifier are cut off first: "de_DE.UTF-8" and "de_DE@euro" both become
    // "de_DE". When neither sign occurs, find_first_of gives npos and the whole name is kept.
    std::string s(locale.substr(0, locale.find_first_of(".@")));
    std::replace(s.begin(), s.end(), '-', '_');
    std::uint32_t lcid = s.empty() ? 0 : uloc_getLCID(s.c_str());
    // When language and region together give nothing, the language is tried by itself, so an
    // unknown region still gets the language's resources. "xx_YY" fails both times and stays 0.
    if (lcid == 0 && s.find('_') != std::string::npos) {
        const std::string language = s.substr(0, s.find('_'));
        if (!language.empty()) lcid = uloc_getLCID(language.c_str());
    }
    // A LANGID is the low 16 bits of an LCID; the bits above it hold the sort order.
    return static_cast<std::uint16_t>(lcid & 0xFFFF);
}

// ---------------------------------------------------------------- Modules

Modules::Modules(Scheduler &scheduler, EventLog &log, Faults &faults)
    : scheduler_(scheduler), log_(log), faults_(faults) {
    // The scheduler keeps a callback that holds this object's address, so no process may end
    // through it once this object is gone.
    scheduler_.on_process_exit([this](Process &p) { release_all(p.pid); });
}

Modules::~Modules() = default;

HINSTANCE Modules::load_program_module(const ProgramInfo &program) {
    return load_system_module(program.name, program.res, program.res_size);
}

HINSTANCE Modules::load_system_module(const std::string &name, const unsigned char *res, std::size_t size) {
    // The address and size of the resources belong to the key, not their contents. The same bytes
    // at another address, or the same address under another name, make a second module.
    const ProgramKey key{name, res, size};
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        // The module is built before the table grows. If its resources do not read, the exception
        // leaves both the table and the map as they were, and a later start tries again.
        modules_.push_back(std::make_unique<Module>(name, false, res, size));
        it = programs_.emplace(key, modules_.size() - 1).first;
    }
    // One is added so that the first module gets 0x10000 and no module gets the null handle.
    return reinterpret_cast<HINSTANCE>((it->second + 1) << kHandleShift);
}

HMODULE Modules::load_library(const WCHAR *path) {
    if (!path) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::u16string key = library_key(path);
    const DWORD pid = scheduler_.current_pid();
    // A wrong name, a phone set up without the library and an active fault look alike to the
    // caller. The fault is asked about at each load, so it stops new loads but leaves references
    // already held in place.
    if (!names_tapres(key) || !scheduler_.config().tapres || faults_.faulted(faults::kTapres)) {
        log_.log("library-load", {{"name", to_utf8(path)}, {"pid", pid}, {"ok", false}});
        ::SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The module is made by the first load that succeeds and stays in the table after its last
    // reference goes. A later load therefore gives the same handle again.
    if (!tapres_) {
        modules_.push_back(
            std::make_unique<Module>("\\windows\\tapres.dll", true, phone_tapres_res, phone_tapres_res_size));
        tapres_ = modules_.size() - 1;
    }
    // A missing process or module entry is created here with a count of zero and then raised to
    // one.
    ++refs_[pid][*tapres_];
    log_.log("library-load", {{"name", to_utf8(path)}, {"pid", pid}, {"ok", true}});
    return reinterpret_cast<HMODULE>((*tapres_ + 1) << kHandleShift);
}

bool Modules::free_library(HMODULE module) {
    const DWORD pid = scheduler_.current_pid();
    const std::uintptr_t v = value_of(module);
    auto held = refs_.find(pid);
    const std::size_t index = (v >> kHandleShift) - 1;
    // Zero is refused before the index is used, because index 0 - 1 wraps around. Program
    // instances are refused too: they have no entry in the reference counts, so only a library the
    // process loaded can be freed.
    if (v == 0 || (v & 0xFFFF) != 0 || held == refs_.end() || !held->second.count(index)) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // Entries that reach zero are removed, and so is a process left with none. Other methods rely
    // on this: the mere presence of an entry means the process holds the library.
    if (--held->second[index] == 0) held->second.erase(index);
    if (held->second.empty()) refs_.erase(held);
    // One call gives back one reference. The exit path logs all that remain in one record, so the
    // "refs" values of a process add up to its successful loads.
    log_.log("library-free", {{"name", modules_[index]->name()}, {"pid", pid}, {"refs", 1}});
    return true;
}

HMODULE Modules::module_handle(const WCHAR *name) {
    Process *p = scheduler_.current_process();
    if (!name) {
        // The driver is not a process and has no instance, so for it a null name ends in the error
        // below.
        if (p && p->instance) return p->instance;
        ::SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const std::u16string key = library_key(name);
    // Finds a loaded module without adding a reference.
    if (names_tapres(key) && tapres_ && usable((*tapres_ + 1) << kHandleShift))
        return reinterpret_cast<HMODULE>((*tapres_ + 1) << kHandleShift);
    // The process name is folded like the argument. For a process "alarms", "ALARMS.EXE" matches,
    // but plain "alarms" does not, because it has become "alarms.dll".
    if (p && p->instance && key == library_key(to_utf16(p->name + ".exe").c_str())) return p->instance;
    ::SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

std::size_t Modules::library_refs(DWORD pid) const {
    auto it = refs_.find(pid);
    if (it == refs_.end()) return 0;
    std::size_t n = 0;
    for (const auto &[index, count] : it->second) n += count;
    return n;
}

// Runs from the exit hook and goes by the pid it is handed, not by the current process. A process
// that holds nothing leaves no log record.
void Modules::release_all(DWORD pid) {
    auto it = refs_.find(pid);
    if (it == refs_.end()) return;
    for (const auto &[index, count] : it->second)
        log_.log("library-free", {{"name", modules_[index]->name()}, {"pid", pid}, {"refs", count}});
    refs_.erase(it);
}

const Module *Modules::usable(std::uintptr_t v) const {
    // A module handle has its low 16 bits clear, so a resource handle or a stray number such as
    // 0x1234 is refused here.
    if (v == 0 || (v & 0xFFFF) != 0) return nullptr;
    const std::size_t index = (v >> kHandleShift) - 1;
    if (index >= modules_.size()) return nullptr;
    const Module *m = modules_[index].get();
    // A library handle works only for a process that holds a reference, even though the module
    // itself is still in the table. Program modules need none.
    if (m->is_library()) {
        auto held = refs_.find(scheduler_.current_pid());
        if (held == refs_.end() || !held->second.count(index)) return nullptr;
    }
    return m;
}

const Module *Modules::module(HMODULE handle) const {
    if (!handle) {
        Process *p = scheduler_.current_process();
        // Without a current process the handle stays null, and usable() answers null for it.
        handle = p ? p->instance : nullptr;
    }
    return usable(value_of(handle));
}

std::uint16_t Modules::preferred_language() const {
    const std::string &locale = scheduler_.config().locale;
    // The language is worked out again only when the locale text has changed. An empty cached text
    // also stands for a cache not yet filled, so an empty locale is looked up at each call.
    if (locale != cached_locale_ || cached_locale_.empty()) {
        cached_locale_ = locale;
        cached_langid_ = langid_for_locale(locale);
    }
    return cached_langid_;
}

// Adding 48, half of 96, rounds to the nearest pixel. At 131 dpi this is (4192 + 48) / 96 = 44.
int Modules::icon_size() const { return (32 * scheduler_.config().dpi + 48) / 96; }

HRSRC Modules::find_resource(HMODULE handle, const WCHAR *name, const WCHAR *type) {
    const NameOrId t = type ? resource_name(type) : NameOrId{};
    const NameOrId n = name ? resource_name(name) : NameOrId{};
    const Module *m = module(handle);
    // The lookup needs a module, a name and a type. If one is missing the result is null, and the
    // checks below choose the error.
    const ResourceEntry *e = m && name && type ? m->resources().find(t, n, preferred_language()) : nullptr;
    // The record is written before the error checks, so failed searches are logged too. It also
    // comes before SetLastError, so logging cannot replace the code the caller reads.
    log_.log("find-resource", {{"module", m ? m->name() : std::string()},
                               {"type", describe_bare(t)},
                               {"name", describe_bare(n)},
                               {"found", e != nullptr}});
    // A bad handle is reported ahead of a null name or type.
    if (!m) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!name || !type) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!e) {
        // The error tells three cases apart: the module has no resources at all, it has none of
        // this type, or it has the type but not this name.
        if (m->resources().entries().empty())
            ::SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        else
            ::SetLastError(m->resources().has_type(t) ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // The index is looked up by the module's address, because the caller may have passed a null
    // handle for its own module, which carries no index.
    const std::size_t module_index =
        std::find_if(modules_.begin(), modules_.end(), [m](const auto &p) { return p.get() == m; }) - modules_.begin();
    const std::size_t entry_index = e - m->resources().entries().data();
    // The first entry of the first module becomes 0x10001. A low half that is never zero keeps
    // resource handles distinct from module handles.
    return reinterpret_cast<HRSRC>((module_index + 1) << kHandleShift | (entry_index + 1));
}

// Only the exact start of a resource matches; a pointer further into its data gives nullopt.
std::optional<NameOrId> Modules::resource_at(const void *data) const {
    for (const auto &m : modules_)
        for (const ResourceEntry &e : m->resources().entries())
            if (m->data(e) == data) return e.name;
    return std::nullopt;
}

std::optional<std::size_t> Modules::resource_bytes_from(const void *data) const {
    const auto *p = static_cast<const unsigned char *>(data);
    for (const auto &m : modules_)
        for (const ResourceEntry &e : m->resources().entries()) {
            const unsigned char *start = m->data(e);
            // The pointers may belong to different arrays, where the built-in < gives no
            // dependable order; std::less and std::less_equal do. The end is excluded, so a 4-byte
            // resource gives 1 for its last byte and no match for the address after it.
            if (std::less_equal<>()(start, p) && std::less<>()(p, start + e.size))
                return static_cast<std::size_t>(start + e.size - p);
        }
    return std::nullopt;
}

const ResourceEntry *Modules::entry(HMODULE handle, HRSRC resource, const Module **owner) const {
    const std::uintptr_t v = value_of(resource);
    const std::uintptr_t base = v & ~std::uintptr_t{0xFFFF};
    // A module handle passed as a resource has a zero low half, and its index below would wrap
    // around.
    if ((v & 0xFFFF) == 0) return nullptr;
    // A given module must be the one the resource handle came from. A null module means the
    // caller's own; if neither side is usable the two nulls compare equal, and the check after
    // this one refuses them.
    if (handle ? value_of(handle) != base : module(nullptr) != usable(base)) return nullptr;
    const Module *m = usable(base);
    if (!m) return nullptr;
    const std::size_t index = (v & 0xFFFF) - 1;
    // The handle is only a number, so its entry index is checked against the directory before it
    // is used.
    if (index >= m->resources().entries().size()) return nullptr;
    *owner = m;
    return &m->resources().entries()[index];
}

HGLOBAL Modules::load_resource(HMODULE handle, HRSRC resource) {
    const Module *m = nullptr;
    const ResourceEntry *e = entry(handle, resource, &m);
    if (!e) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // On this platform a loaded resource is its data, in place.
    return const_cast<unsigned char *>(m->data(*e));
}

DWORD Modules::sizeof_resource(HMODULE handle, HRSRC resource) {
    const Module *m = nullptr;
    const ResourceEntry *e = entry(handle, resource, &m);
    if (!e) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(e->size);
}

int Modules::load_string(HINSTANCE instance, UINT id, WCHAR *buffer, int buffer_max) {
    // Here the buffer is not touched, since it is null or its size makes no sense.
    if (!buffer || buffer_max < 0) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Failures past this point leave an empty string behind. With buffer_max 0 nothing is written,
    // so a caller that passed a pointer variable finds it unchanged.
    auto missing = [&](DWORD error) {
        if (buffer_max > 0) buffer[0] = 0;
        ::SetLastError(error);
        return 0;
    };
    const Module *m = module(instance);
    if (!m) return missing(ERROR_INVALID_HANDLE);
    // This comes before the cast to 16 bits below. Without it id 0x100000 would give block
    // 0x10001, be cut to 1 and find an unrelated string.
    if (id > 0xFFFF) return missing(ERROR_RESOURCE_NAME_NOT_FOUND);
    // Strings live in blocks of 16: string id sits in block (id / 16) + 1 at id % 16.
    // The block is chosen by language first; a block without the string does not fall
    // back to another language's.
    const ResourceEntry *e =
        m->resources().find(NameOrId::ordinal(kRtString), NameOrId::ordinal(static_cast<std::uint16_t>((id >> 4) + 1)),
                            preferred_language());
    if (!e) return missing(ERROR_RESOURCE_NAME_NOT_FOUND);
    const unsigned char *block = m->data(*e);
    // For id 25003 the block is 25003 / 16 + 1 = 1563 and the slot is 25003 & 15 = 11.
    const std::optional<StringSlot> slot = locate_string(block, e->size, id & 15);
    if (!slot) return missing(ERROR_RESOURCE_NAME_NOT_FOUND);
    const unsigned char *text = block + slot->offset;
    if (buffer_max == 0) {
        // With no room the caller gets a read-only pointer to the text itself, which is
        // not NUL-terminated, and its length.
        const WCHAR *p = reinterpret_cast<const WCHAR *>(text);
        // The buffer is here the storage of a pointer, so it must have room for one. Copying the
        // bytes works whatever its alignment.
        std::memcpy(buffer, &p, sizeof p);
        return static_cast<int>(slot->length);
    }
    // One place is kept for the terminator. Six characters into a buffer of 6 give 5, and a buffer
    // of 1 receives only the terminator.
    const std::size_t n = std::min<std::size_t>(slot->length, static_cast<std::size_t>(buffer_max) - 1);
    std::memcpy(buffer, text, n * sizeof(WCHAR));
    buffer[n] = 0;
    return static_cast<int>(n);
}

std::u16string Modules::string_text(HINSTANCE instance, UINT id) {
    const WCHAR *text = nullptr;
    // Asking with size 0 gets the address and length without a guess at a buffer size. The text
    // has no terminator, so the copy is made by length.
    const int n = load_string(instance, id, reinterpret_cast<WCHAR *>(&text), 0);
    return n > 0 ? std::u16string(text, static_cast<std::size_t>(n)) : std::u16string();
}

std::u16string Modules::system_string(const std::string &module, const unsigned char *res, std::size_t size, UINT id) {
    return string_text(load_system_module(module, res, size), id);
}

// Keeps the reason, logs it and sets the error last. It returns nullopt so that callers can return
// its result directly.
std::optional<ArgbImage> Modules::decode_failed(const Module &m, const char *what, const std::string &reason) {
    last_format_error_ = m.name() + ": " + what + ": " + reason;
    log_.log("resource-error", {{"module", m.name()}, {"reason", last_format_error_}});
    ::SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return std::nullopt;
}

std::optional<ArgbImage> Modules::load_icon_image(HINSTANCE instance, const WCHAR *name) {
    // A null instance is refused here, while module() would take it for the caller's own module.
    const Module *m = instance ? module(instance) : nullptr;  // no predefined icons here
    if (!m) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return std::nullopt;
    }
    const NameOrId id = name ? resource_name(name) : NameOrId::ordinal(0);
    const ResourceEntry *group = m->resources().find(NameOrId::ordinal(kRtGroupIcon), id, preferred_language());
    if (!group) {
        ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return std::nullopt;
    }
    try {
        const std::vector<IconGroupEntry> images = parse_icon_group(m->data(*group), group->size);
        // The group only describes its images. The choice is made by size from those descriptions,
        // and the pixels are then found through the chosen entry's id.
        const IconGroupEntry *pick = choose_icon(images, icon_size());
        if (!pick) return decode_failed(*m, "icon group", "it holds no image");
        // The images belong to the group's language.
        const ResourceEntry *image =
            m->resources().find(NameOrId::ordinal(kRtIcon), NameOrId::ordinal(pick->id), group->language);
        // A group can name an image the module does not hold in that language. This counts as a
        // decoding failure with a reason, not as a missing name.
        if (!image)
            return decode_failed(*m, "icon group", "image " + std::to_string(pick->id) + " is not in the module");
        return decode_icon_image(m->data(*image), image->size);
    } catch (const ResourceFormatError &err) {
        return decode_failed(*m, ("icon " + describe(id)).c_str(), err.what());
    }
}

std::optional<ArgbImage> Modules::load_bitmap_image(HINSTANCE instance, const WCHAR *name) {
    const Module *m = instance ? module(instance) : nullptr;  // no predefined bitmaps here
    if (!m) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return std::nullopt;
    }
    const NameOrId id = name ? resource_name(name) : NameOrId::ordinal(0);
    const ResourceEntry *e = m->resources().find(NameOrId::ordinal(kRtBitmap), id, preferred_language());
    if (!e) {
        ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return std::nullopt;
    }
    // Only the decoding is inside the try: a missing bitmap has already returned with a different
    // error and leaves last_format_error_ alone.
    try {
        return decode_dib(m->data(*e), e->size);
    } catch (const ResourceFormatError &err) {
        return decode_failed(*m, ("bitmap " + describe(id)).c_str(), err.what());
    }
}

}  // namespace phone
