// The phone's registry: an in-memory tree of keys with typed values whose bytes are kept
// exactly, persisted in the registry editor's text format.
//
// With a data folder (Config::data_dir, unless Config::memory) the tree lives in
// DIR/registry.reg. The file is read at boot and Config::imports are merged into it; it
// is part of the phone's persistent state, committed with the notification store when a
// run reaches idle (or when a program flushes a key). One phone per folder.
//
// Key handles belong to the process that opened them (pid 0 is the driver); the ones a
// process leaves open are closed when it ends.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "phone/kernel/reg_tree.h"

namespace phone {

class Scheduler;
class PersistentState;
class EventLog;
class Faults;

class Registry {
public:
    // Throws BootError (2) for a registry or import file that cannot be read or parsed;
    // the file is left as it was.
    Registry(Scheduler &scheduler, PersistentState &state, EventLog &log, Faults &faults);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // ---- for the Win32 surface; handles are the calling process's (Scheduler::current_pid)
    LONG open(HKEY parent, std::u16string_view subkey, HKEY &out);
    LONG create(HKEY parent, std::u16string_view subkey, HKEY &out, bool &created);
    // Null, with the error in `error`, when the handle is bad or the value is missing.
    const RegValue *find_value(HKEY key, std::u16string_view name, LONG &error) const;
    LONG set_value(HKEY key, std::u16string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
    LONG delete_value(HKEY key, std::u16string_view name);
    LONG close(HKEY key);
    LONG flush(HKEY key);

    // Number of registry key handles a process still has open.
    std::size_t open_keys(DWORD pid) const;
    // Closes what a process left open.
    void close_all(DWORD pid);

    // ---- for the phone and tests; paths are full: "HKEY_LOCAL_MACHINE\Software\..."
    const RegTree &tree() const { return tree_; }
    bool has_key(std::u16string_view path) const { return tree_.find(path) != nullptr; }
    const RegValue *value(std::u16string_view path, std::u16string_view name) const;
    // Sets a value from outside the phone's programs, making its key; committed at once.
    void put(std::u16string_view path, std::u16string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
    // The registry as its file would hold it.
    std::string text() const;
    // DIR/registry.reg, or empty for a phone kept in memory.
    const std::filesystem::path &file() const { return file_; }

    // ---- for tests only: runs as a program reads a value (RegQueryValueExW) or writes one
    // (RegSetValueExW), before the call is answered, with the key's full path and the value's
    // name. It may change the registry (a value that grows between two calls); an answer other
    // than ERROR_SUCCESS fails the call with that error, the registry unchanged.
    enum class ValueCall { query, set };
    using ValueHook = std::function<LONG(ValueCall, std::u16string_view path, std::u16string_view name)>;
    void set_value_hook(ValueHook hook) { value_hook_ = std::move(hook); }

private:
    struct OpenKey {
        DWORD pid;
        RegKey *key;
    };
    RegKey *resolve(HKEY key) const;
    bool refused(std::string_view prefix, const RegKey &key, std::u16string_view subkey) const;
    HKEY add_handle(RegKey *key);
    // The phone's own registry.reg, or an import (which must exist).
    void load(const std::filesystem::path &path, bool import);
    void log_set(const RegKey &key, const RegValue &value);

    Scheduler &scheduler_;
    PersistentState &state_;
    EventLog &log_;
    Faults &faults_;
    RegTree tree_;
    std::filesystem::path file_;
    bool changed_ = false;  // since the last commit
    std::map<std::uintptr_t, OpenKey> handles_;
    std::uintptr_t next_handle_ = 0x10000;
    ValueHook value_hook_;
};

}  // namespace phone
