// The phone's persistent state: the files of its data folder that change together
// (registry.reg and notifications.txt), committed as one unit whenever a run reaches
// idle. A phone killed at any moment so leaves the state after some whole run, never a
// part of one: not alarm 0 saved and alarms 1 and 2 old, nor notifications that no
// AlarmHandle lists.
//
// The subsystems that keep a file (the registry, the notification store) add it as a
// part; the kernel commits after every run.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace phone {

struct Config;
class EventLog;
class Faults;
class DataFolder;

class PersistentState {
public:
    static constexpr std::string_view registry_file = "registry.reg";
    static constexpr std::string_view notifications_file = "notifications.txt";

    // Opens and locks the data folder, finishing or dropping a commit that a killed
    // phone left half done; nothing for a phone kept in memory. Throws BootError.
    PersistentState(const Config &config, EventLog &log, Faults &faults);
    ~PersistentState();
    PersistentState(const PersistentState &) = delete;
    PersistentState &operator=(const PersistentState &) = delete;

    // DIR/name, or empty for a phone kept in memory.
    std::filesystem::path file(std::string_view name) const;

    struct Part {
        std::string_view file;              // registry_file or notifications_file
        std::function<bool()> changed;      // it has changes the file does not hold
        std::function<std::string()> text;  // the file as it is to be
        std::function<void()> saved;        // the file now holds them
        std::string fault;                  // an injected fault that makes writing it fail, or empty
        std::string failed_event;           // the log event when it could not be written
        // Of its changes, whether some are lost if no commit writes them; changed() when
        // empty. A change worth writing only when it can (the phone's clock in the store)
        // makes no failure of its own: no log, no message, nothing pending.
        std::function<bool()> needed = {};
    };
    void add(Part part);

    // Writes every part with changes, as one unit. False when that failed: every part
    // keeps its changes and the next commit tries again.
    bool commit();
    // True while a part holds changes that are needed and no commit has written (the last
    // one failed).
    bool pending() const;
    // Why the last commit with changes failed, or empty when it succeeded. A front end
    // tells people once when this becomes set, not at every commit that tries again.
    const std::string &failure() const { return failure_; }

private:
    EventLog &log_;
    Faults &faults_;
    std::unique_ptr<DataFolder> folder_;
    std::vector<Part> parts_;
    std::string failure_;
};

}  // namespace phone
