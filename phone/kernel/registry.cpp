// Faults (Faults::faulted):
//   RegCreateKeyExW:<path>  creating or opening that key for writing fails with
//                           ERROR_ACCESS_DENIED; <path> is the full path as the caller
//                           spelled it, "RegCreateKeyExW:HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\1"
//   RegOpenKeyExW:<path>    opening that key fails with ERROR_ACCESS_DENIED
//   registry-save           writing registry.reg fails, as on a full disk (so the whole
//                           commit of the persistent state fails)
#include "phone/kernel/registry.h"

#include "phone/kernel/data_folder.h"
#include "phone/kernel/faults.h"
#include "phone/kernel/scheduler.h"
#include "phone/kernel/persistent_state.h"
#include "phone/kernel/reg_file.h"
#include "phone/kernel/utf.h"

namespace phone {

namespace {

// The predefined keys, in the order of RegTree::root_names.
constexpr std::uintptr_t predefined_first = 0x80000000;
constexpr std::uintptr_t predefined_count = 4;

// An import larger than this is no registry file for a phone: it is refused before it fills
// the memory (--import /dev/zero is refused for not being a regular file).
constexpr std::size_t max_import_size = 16 * 1024 * 1024;

}  // namespace

Registry::Registry(Scheduler &scheduler, PersistentState &state, EventLog &log, Faults &faults)
    : scheduler_(scheduler), state_(state), log_(log), faults_(faults) {
    const Config &config = scheduler.config();
    file_ = state.file(PersistentState::registry_file);
    if (!file_.empty()) load(file_, false);
    // What was imported lasts, as it does after the registry editor imports a file.
    for (const auto &import : config.imports) load(import, true);
    changed_ = !config.imports.empty();
    state.add({PersistentState::registry_file, [this] { return changed_; }, [this] { return format_reg(tree_); },
               [this] { changed_ = false; }, std::string(faults::kRegistrySave), "registry-save-failed"});
    scheduler.on_process_exit([this](Process &p) { close_all(p.pid); });
}

Registry::~Registry() = default;

void Registry::load(const std::filesystem::path &path, bool import) {
    std::optional<std::string> text;
    try {
        text = read_whole_file(path, import ? max_import_size : std::string().max_size());
    } catch (const BootError &e) {
        if (!import) throw;
        throw BootError("cannot import " + std::string(e.what()), e.exit_code);
    }
    if (!text) {
        if (import) throw BootError("cannot import " + path.string() + ": the file does not exist", BootError::BadData);
        return;
    }
    std::vector<RegEdit> edits;
    try {
        edits = parse_reg(*text, !import);
    } catch (const RegParseError &e) {
        throw BootError(path.string() + ":" + std::to_string(e.line) + ": " + e.reason +
                            " (the phone did not start; the file is left as it was)",
                        BootError::BadData);
    }
    apply_reg(tree_, edits);
}

// ---------------------------------------------------------------- handles

RegKey *Registry::resolve(HKEY key) const {
    auto h = reinterpret_cast<std::uintptr_t>(key);
    if (h >= predefined_first && h < predefined_first + predefined_count)
        return const_cast<RegTree &>(tree_).root(RegTree::root_names[h - predefined_first]);
    auto it = handles_.find(h);
    // A process sees only its own handles.
    if (it == handles_.end() || it->second.pid != scheduler_.current_pid()) return nullptr;
    return it->second.key;
}

HKEY Registry::add_handle(RegKey *key) {
    auto h = next_handle_;
    next_handle_ += 4;
    handles_[h] = {scheduler_.current_pid(), key};
    return reinterpret_cast<HKEY>(h);
}

std::size_t Registry::open_keys(DWORD pid) const {
    std::size_t n = 0;
    for (const auto &[h, open] : handles_) n += open.pid == pid;
    return n;
}

void Registry::close_all(DWORD pid) {
    std::erase_if(handles_, [pid](const auto &entry) { return entry.second.pid == pid; });
}

// ---------------------------------------------------------------- keys

// Whether the fault of a key's whole path (PREFIX then the path) strikes; the path is made
// only when a fault is set.
bool Registry::refused(std::string_view prefix, const RegKey &key, std::u16string_view subkey) const {
    return faults_.any() &&
           faults_.faulted(faults::of(prefix, to_utf8(key.path()) + (subkey.empty() ? "" : "\\") + to_utf8(subkey)));
}

LONG Registry::open(HKEY parent, std::u16string_view subkey, HKEY &out) {
    out = nullptr;
    RegKey *key = resolve(parent);
    if (!key) return ERROR_INVALID_HANDLE;
    if (refused(faults::kRegOpenKey, *key, subkey)) return ERROR_ACCESS_DENIED;
    KeyWalk walk = walk_key_path(*key, subkey, false);
    if (!walk.key) return ERROR_FILE_NOT_FOUND;
    out = add_handle(walk.key);
    return ERROR_SUCCESS;
}

LONG Registry::create(HKEY parent, std::u16string_view subkey, HKEY &out, bool &created) {
    out = nullptr;
    created = false;
    RegKey *key = resolve(parent);
    if (!key) return ERROR_INVALID_HANDLE;
    if (refused(faults::kRegCreateKey, *key, subkey)) return ERROR_ACCESS_DENIED;
    KeyWalk walk = walk_key_path(*key, subkey, true);
    if (walk.bad_path) return ERROR_INVALID_PARAMETER;
    created = walk.created;
    changed_ = changed_ || created;
    out = add_handle(walk.key);
    return ERROR_SUCCESS;
}

LONG Registry::close(HKEY key) {
    auto h = reinterpret_cast<std::uintptr_t>(key);
    // Closing a predefined key is allowed and does nothing.
    if (h >= predefined_first && h < predefined_first + predefined_count) return ERROR_SUCCESS;
    auto it = handles_.find(h);
    if (it == handles_.end() || it->second.pid != scheduler_.current_pid()) return ERROR_INVALID_HANDLE;
    handles_.erase(it);
    return ERROR_SUCCESS;
}

LONG Registry::flush(HKEY key) {
    if (!resolve(key)) return ERROR_INVALID_HANDLE;
    // The program asks for its changes on the disk now: the whole state goes, as one.
    return state_.commit() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// ---------------------------------------------------------------- values

const RegValue *Registry::find_value(HKEY key, std::u16string_view name, LONG &error) const {
    RegKey *k = resolve(key);
    if (!k) {
        error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    if (value_hook_) {
        error = value_hook_(ValueCall::query, k->path(), name);
        if (error != ERROR_SUCCESS) return nullptr;
    }
    const RegValue *v = k->value(name);
    error = v ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    return v;
}

void Registry::log_set(const RegKey &key, const RegValue &value) {
    log_.log("registry-set", {{"key", to_utf8(key.path())},
                              {"value", to_utf8(value.name)},
                              {"type", registry_type_name(value.type)},
                              {"data", hex_bytes(value.data)}});
}

LONG Registry::set_value(HKEY key, std::u16string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
    RegKey *k = resolve(key);
    if (!k) return ERROR_INVALID_HANDLE;
    // A name the file could not hold is refused rather than lost at the next boot.
    if (!valid_name(name)) return ERROR_INVALID_PARAMETER;
    if (value_hook_)
        if (LONG error = value_hook_(ValueCall::set, k->path(), name); error != ERROR_SUCCESS) return error;
    changed_ = k->set_value(name, type, std::move(data)) || changed_;
    log_set(*k, *k->value(name));
    return ERROR_SUCCESS;
}

LONG Registry::delete_value(HKEY key, std::u16string_view name) {
    RegKey *k = resolve(key);
    if (!k) return ERROR_INVALID_HANDLE;
    if (!k->remove_value(name)) return ERROR_FILE_NOT_FOUND;
    changed_ = true;
    return ERROR_SUCCESS;
}

// ---------------------------------------------------------------- outside views

const RegValue *Registry::value(std::u16string_view path, std::u16string_view name) const {
    const RegKey *k = tree_.find(path);
    return k ? k->value(name) : nullptr;
}

void Registry::put(std::u16string_view path, std::u16string_view name, std::uint32_t type,
                   std::vector<std::uint8_t> data) {
    RegKey *k = tree_.make(path);
    if (!k || !valid_name(name))
        throw std::invalid_argument("Registry::put: bad key path or value name: " + to_utf8(path) + " " +
                                    to_utf8(name));
    changed_ = k->set_value(name, type, std::move(data)) || changed_;
    log_set(*k, *k->value(name));
    state_.commit();
}

std::string Registry::text() const { return format_reg(tree_); }

}  // namespace phone
