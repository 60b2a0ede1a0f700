// The phone's store of scheduled user notifications.
//
// With a data folder the store lives in DIR/notifications.txt beside the registry, read
// at boot; it is part of the phone's persistent state, committed with the registry when
// a run reaches idle. The file also keeps the phone's clock as it was at that commit, so
// that a phone booted at an earlier time knows its clock was set back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phone/kernel/calendar.h"

namespace phone {

class Scheduler;
class PersistentState;
class EventLog;

struct Notification {
    std::uint32_t handle = 0;
    std::uint32_t type = 0;  // CNT_EVENT, CNT_TIME, CNT_PERIOD, CNT_CLASSICTIME
    std::uint32_t event = 0;
    SYSTEMTIME start{};
    SYSTEMTIME end{};
    std::u16string application;
    std::u16string arguments;
    // What the user sees, when a CE_USER_NOTIFICATION came with it.
    bool user = false;
    std::uint32_t action_flags = 0;
    std::u16string title;
    std::u16string text;
    std::u16string sound;
    std::uint32_t max_sound = 0;
};

// What the store's file holds.
struct StoreFile {
    std::map<std::uint32_t, Notification> notifications;  // by handle
    std::uint32_t next = 1;                               // the next handle to give
    std::optional<SYSTEMTIME> clock;  // the phone's clock when it was written; none before version 2
};
// Reads the store's file. Throws RegParseError for the first line that does not parse,
// and for a version 2 file without its end line or cut in the middle of a line.
StoreFile parse_notification_store(std::string_view text);
// The file of a store, in the current version; `clock` may be null.
std::string format_notification_store(const std::map<std::uint32_t, Notification> &notifications, std::uint32_t next,
                                      const SYSTEMTIME *clock);

class Notifications {
public:
    // Throws BootError (2) when the store's file cannot be read or parsed; the file is
    // left as it was.
    Notifications(Scheduler &scheduler, PersistentState &state, EventLog &log);
    Notifications(const Notifications &) = delete;
    Notifications &operator=(const Notifications &) = delete;

    // Adds a notification (handle 0) or replaces the one with that handle. Returns its
    // handle, or 0 when the handle is not in the store.
    std::uint32_t set(std::uint32_t handle, Notification n);
    // Removes one; false when the handle is not in the store.
    bool clear(std::uint32_t handle);
    const Notification *find(std::uint32_t handle) const;
    // Everything scheduled, by handle.
    std::vector<Notification> list() const;
    // The handles of everything scheduled, in the same order, without copying the rest.
    std::vector<std::uint32_t> handles() const;

    // The time notification that comes due first (the lower handle of two at one time),
    // or null when none is scheduled.
    const Notification *next_due() const;
    // Removes a notification that fires: the phone runs its application now.
    bool take(std::uint32_t handle);
    // Puts a notification that was taken back with its handle, due at `when`: its
    // application could not start. False when the handle is in the store or was never given.
    bool put_back(Notification n, const SYSTEMTIME &when);

    // The store as its file holds it, with the phone's clock now.
    std::string text() const;
    // DIR/notifications.txt, or empty for a phone kept in memory.
    const std::filesystem::path &file() const { return file_; }
    // The phone's clock when the file read at boot was written; none for a new store or a
    // file of version 1.
    const std::optional<SYSTEMTIME> &last_known_time() const { return last_known_time_; }

private:
    void load(const std::string &text);
    // The file no longer holds the phone's clock to the minute.
    bool clock_moved() const;

    Scheduler &scheduler_;
    EventLog &log_;
    std::filesystem::path file_;
    std::map<std::uint32_t, Notification> store_;
    std::uint32_t next_ = 1;  // handles are never given twice, across boots too
    bool changed_ = false;    // since the last commit
    std::optional<SYSTEMTIME> last_known_time_;
    // The clock the file holds (or, until the first commit, the boot time), as
    // Scheduler::local_epoch_ms counts it.
    std::int64_t saved_clock_ms_ = 0;
};

}  // namespace phone
