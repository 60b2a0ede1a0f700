// The phone's store of scheduled user notifications.
//
// With a data folder the store lives in DIR/notifications.txt beside the registry, read
// at boot; it is part of the phone's persistent state, committed with the registry when
// a run reaches idle.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace phone {

class Kernel;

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

// "2026-12-19 07:30:00"
std::string format_time(const SYSTEMTIME &t);
// A real date and time of day; the day of the week is not looked at.
bool valid_time(const SYSTEMTIME &t);

// Reads the store's file into `store`, by handle, and the next handle to give. Throws
// RegParseError for the first line that does not parse.
void parse_notification_store(std::string_view text, std::map<std::uint32_t, Notification> &store, std::uint32_t &next);

class Notifications {
public:
    // Throws BootError (2) when the store's file cannot be read or parsed; the file is
    // left as it was.
    explicit Notifications(Kernel &kernel);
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

    // The store as its file holds it.
    std::string text() const;
    // DIR/notifications.txt, or empty for a phone kept in memory.
    const std::filesystem::path &file() const { return file_; }

private:
    void load(const std::string &text);

    Kernel &kernel_;
    std::filesystem::path file_;
    std::map<std::uint32_t, Notification> store_;
    std::uint32_t next_ = 1;  // handles are never given twice, across boots too
    bool changed_ = false;    // since the last commit
};

}  // namespace phone
