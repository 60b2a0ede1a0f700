// The message journal: the messages sent and posted to watched windows, in order, so a
// test can compare them with an expected table (the order, or the absence, of messages
// is often what matters). The window manager keeps it and records every message it
// delivers to a watched window.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace phone {

struct JournalEntry {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool posted;  // queued with PostMessage, else sent (or dispatched from the queue)
    bool operator==(const JournalEntry &) const = default;
};

class Journal {
public:
    void watch(HWND h) { watched_.insert(h); }
    void clear() { entries_.clear(); }
    void record(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool posted);
    const std::vector<JournalEntry> &entries() const { return entries_; }
    // The watched window's messages without the ones a test does not care about.
    std::vector<JournalEntry> of(HWND h, const std::set<UINT> &ignore = {}) const;

private:
    std::set<HWND> watched_;
    std::vector<JournalEntry> entries_;
};

}  // namespace phone
