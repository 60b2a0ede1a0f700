// Faults (Kernel::faulted):
//   RegCreateKeyExW:<path>  creating or opening that key for writing fails with
//                           ERROR_ACCESS_DENIED; <path> is the full path as the caller
//                           spelled it, "RegCreateKeyExW:HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\1"
//   RegOpenKeyExW:<path>    opening that key fails with ERROR_ACCESS_DENIED
//   registry-save           writing registry.reg fails, as on a full disk
#include "phone/kernel/registry.h"

#include <cstdio>

#include "phone/kernel/data_folder.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/reg_file.h"
#include "phone/kernel/utf.h"

namespace phone {

namespace {

constexpr const char *registry_file = "registry.reg";

// The predefined keys, in the order of RegTree::root_names.
constexpr std::uintptr_t predefined_first = 0x80000000;
constexpr std::uintptr_t predefined_count = 4;

}  // namespace

Registry::Registry(Kernel &kernel) : kernel_(kernel) {
    const Config &config = kernel.config();
    if (!config.memory) {
        folder_ = std::make_unique<DataFolder>(config.data_dir);
        file_ = folder_->file(registry_file);
        load(file_, false);
    }
    for (const auto &import : config.imports)
        load(import, true);
    tree_.mark_all_clean();
    if (!config.imports.empty() && !config.memory) {
        // What was imported lasts, as it does after the registry editor imports a file.
        std::string error = write_file_atomically(file_, format_reg(tree_));
        if (!error.empty())
            throw BootError(error, BootError::BadData);
    }
    kernel.on_process_exit([this](Process &p) { close_all(p.pid); });
}

Registry::~Registry() {
    if (!folder_ || !tree_.any_dirty())
        return;
    std::string error = write_file_atomically(file_, format_reg(tree_));
    if (!error.empty())
        std::fprintf(stderr, "phone: registry changes are lost: %s\n", error.c_str());
}

void Registry::load(const std::filesystem::path &path, bool must_exist) {
    auto text = read_whole_file(path);
    if (!text) {
        if (must_exist)
            throw BootError("cannot import " + path.string() + ": the file does not exist", BootError::BadData);
        return;
    }
    std::vector<RegEdit> edits;
    try {
        edits = parse_reg(*text);
    } catch (const RegParseError &e) {
        throw BootError(path.string() + ":" + std::to_string(e.line) + ": " + e.reason +
                            " (the phone did not start; the file is left as it was)",
                        BootError::BadData);
    }
    apply_reg(tree_, edits);
}

bool Registry::save() {
    if (!folder_) {
        tree_.mark_all_clean();
        return true;
    }
    if (!tree_.any_dirty())
        return true;
    std::string error = kernel_.faulted("registry-save") ? "cannot write " + file_.string() + ": injected fault"
                                                         : write_file_atomically(file_, format_reg(tree_));
    if (!error.empty()) {
        kernel_.log("registry-save-failed", {{"file", file_.string()}, {"reason", error}});
        std::fprintf(stderr, "phone: %s; the registry keeps its changes and tries again\n", error.c_str());
        return false;
    }
    tree_.mark_all_clean();
    return true;
}

// ---------------------------------------------------------------- handles

RegKey *Registry::resolve(HKEY key) const {
    auto h = reinterpret_cast<std::uintptr_t>(key);
    if (h >= predefined_first && h < predefined_first + predefined_count)
        return const_cast<RegTree &>(tree_).root(RegTree::root_names[h - predefined_first]);
    auto it = handles_.find(h);
    // A process sees only its own handles.
    if (it == handles_.end() || it->second.pid != kernel_.current_pid())
        return nullptr;
    return it->second.key;
}

HKEY Registry::add_handle(RegKey *key) {
    auto h = next_handle_;
    next_handle_ += 4;
    handles_[h] = {kernel_.current_pid(), key};
    return reinterpret_cast<HKEY>(h);
}

std::size_t Registry::open_keys(DWORD pid) const {
    std::size_t n = 0;
    for (const auto &[h, open] : handles_)
        n += open.pid == pid;
    return n;
}

void Registry::close_all(DWORD pid) {
    bool changed = false;
    for (auto it = handles_.begin(); it != handles_.end();) {
        if (it->second.pid == pid) {
            changed = changed || it->second.key->dirty();
            it = handles_.erase(it);
        } else {
            ++it;
        }
    }
    if (changed)
        save();
}

// ---------------------------------------------------------------- keys

LONG Registry::open(HKEY parent, std::u16string_view subkey, HKEY &out) {
    out = nullptr;
    RegKey *key = resolve(parent);
    if (!key)
        return ERROR_INVALID_HANDLE;
    auto parts = split_key_path(subkey);
    if (!parts)
        return ERROR_FILE_NOT_FOUND;
    if (kernel_.faulted("RegOpenKeyExW:" + to_utf8(key->path()) + (subkey.empty() ? "" : "\\") + to_utf8(subkey)))
        return ERROR_ACCESS_DENIED;
    for (const auto &part : *parts) {
        key = key->child(part);
        if (!key)
            return ERROR_FILE_NOT_FOUND;
    }
    out = add_handle(key);
    return ERROR_SUCCESS;
}

LONG Registry::create(HKEY parent, std::u16string_view subkey, HKEY &out, bool &created) {
    out = nullptr;
    created = false;
    RegKey *key = resolve(parent);
    if (!key)
        return ERROR_INVALID_HANDLE;
    auto parts = split_key_path(subkey);
    if (!parts)
        return ERROR_INVALID_PARAMETER;
    if (kernel_.faulted("RegCreateKeyExW:" + to_utf8(key->path()) + (subkey.empty() ? "" : "\\") + to_utf8(subkey)))
        return ERROR_ACCESS_DENIED;
    for (const auto &part : *parts) {
        bool made = false;
        key = &key->make_child(part, made);
        created = made;
    }
    out = add_handle(key);
    return ERROR_SUCCESS;
}

LONG Registry::close(HKEY key) {
    auto h = reinterpret_cast<std::uintptr_t>(key);
    // Closing a predefined key is allowed and does nothing.
    if (h >= predefined_first && h < predefined_first + predefined_count)
        return ERROR_SUCCESS;
    auto it = handles_.find(h);
    if (it == handles_.end() || it->second.pid != kernel_.current_pid())
        return ERROR_INVALID_HANDLE;
    bool changed = it->second.key->dirty();
    handles_.erase(it);
    if (changed)
        save();
    return ERROR_SUCCESS;
}

LONG Registry::flush(HKEY key) {
    if (!resolve(key))
        return ERROR_INVALID_HANDLE;
    return save() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// ---------------------------------------------------------------- values

const RegValue *Registry::find_value(HKEY key, std::u16string_view name, LONG &error) const {
    RegKey *k = resolve(key);
    if (!k) {
        error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    const RegValue *v = k->value(name);
    error = v ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    return v;
}

void Registry::log_set(const RegKey &key, const RegValue &value) {
    kernel_.log("registry-set", {{"key", to_utf8(key.path())},
                                 {"value", to_utf8(value.name)},
                                 {"type", registry_type_name(value.type)},
                                 {"data", hex_bytes(value.data)}});
}

LONG Registry::set_value(HKEY key, std::u16string_view name, std::uint32_t type, std::vector<std::uint8_t> data) {
    RegKey *k = resolve(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    // A name the file could not hold is refused rather than lost at the next boot.
    if (!valid_name(name))
        return ERROR_INVALID_PARAMETER;
    k->set_value(name, type, std::move(data));
    log_set(*k, *k->value(name));
    return ERROR_SUCCESS;
}

LONG Registry::delete_value(HKEY key, std::u16string_view name) {
    RegKey *k = resolve(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    return k->remove_value(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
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
        throw std::invalid_argument("Registry::put: bad key path or value name: " + to_utf8(path) + " " + to_utf8(name));
    k->set_value(name, type, std::move(data));
    log_set(*k, *k->value(name));
    save();
}

std::string Registry::text() const { return format_reg(tree_); }

}  // namespace phone
