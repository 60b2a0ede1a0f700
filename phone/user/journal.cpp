#include "phone/user/journal.h"

namespace phone {

void Journal::record(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool posted) {
    if (watched_.count(h)) entries_.push_back(JournalEntry{h, msg, wp, lp, posted});
}

std::vector<JournalEntry> Journal::of(HWND h, const std::set<UINT> &ignore) const {
    std::vector<JournalEntry> out;
    for (const JournalEntry &e : entries_)
        if (e.hwnd == h && !ignore.count(e.message)) out.push_back(e);
    return out;
}

}  // namespace phone
