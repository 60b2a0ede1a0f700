// The notification store and its file:
//
//   Velun Phone Notifications 2
//   next=00000004
//   clock=2026-12-19 06:45:00
//
//   [00000003]
//   type=time
//   start=2026-12-21 07:30:00
//   end=2026-12-21 07:30:00
//   application="clocknot"
//   arguments="alarm 0"
//
//   end 1
//
// A notification that came with a CE_USER_NOTIFICATION also has action=, title=, text=,
// sound= and maxsound= lines. clock= is the phone's clock when the file was written.
//
// The last line, "end N" with N the number of notifications, says that the file is whole:
// a record needs no fields, so a file cut after a whole record would otherwise read as a
// store of fewer notifications. A version 2 file without it, or one that ends in the middle
// of a line, is refused. Files of version 1 (no end line, no clock) are what earlier
// phones wrote: they are read as before and written as version 2 at the next commit.
#include "phone/kernel/notifications.h"

#include <notify.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "phone/kernel/calendar.h"
#include "phone/kernel/data_folder.h"
#include "phone/kernel/scheduler.h"
#include "phone/kernel/persistent_state.h"
#include "phone/kernel/reg_file.h"

namespace phone {

namespace {

constexpr std::string_view store_header_v1 = "Velun Phone Notifications 1";
constexpr std::string_view store_header = "Velun Phone Notifications 2";
constexpr std::string_view end_word = "end";

struct TypeName {
    std::uint32_t type;
    const char *name;
};
constexpr TypeName type_names[] = {
    {CNT_EVENT, "event"}, {CNT_TIME, "time"}, {CNT_PERIOD, "period"}, {CNT_CLASSICTIME, "classictime"}};

// The type's name in the file, or null for a record read without one.
const char *type_name(std::uint32_t type) {
    for (auto t : type_names)
        if (t.type == type) return t.name;
    return nullptr;
}

std::string hex8(std::uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", unsigned(n));
    return buf;
}

class StoreParser {
public:
    StoreParser(std::string_view text, StoreFile &file) : text_(text), file_(file) {}

    void run() {
        int line = 0;
        std::size_t start = 0;
        Notification *current = nullptr;
        while (start < text_.size()) {
            std::size_t end = text_.find('\n', start);
            std::string_view l =
                text_.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            start = end == std::string_view::npos ? text_.size() : end + 1;
            ++line;
            while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t')) l.remove_suffix(1);
            while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
            if (line == 1) {
                header(l);
                // A cut file: its last line is a part of one, whatever it reads as.
                if (version_ >= 2 && text_.back() != '\n')
                    throw RegParseError(static_cast<int>(std::count(text_.begin(), text_.end(), '\n')) + 1,
                                        "the file ends in the middle of this line (no line break after it): it was "
                                        "cut short");
                continue;
            }
            if (end_line_) {
                if (!l.empty()) throw RegParseError(line, "text after the end line");
                continue;
            }
            if (l.empty() || l.front() == ';') continue;
            if (version_ >= 2 && l.starts_with(end_word) && l.find('=') == std::string_view::npos) {
                end_line(l, line);
                continue;
            }
            if (l.front() == '[') {
                std::uint32_t handle = 0;
                if (l.back() != ']' || !hex(l.substr(1, l.size() - 2), handle) || handle == 0)
                    throw RegParseError(line, "expected [handle], a non-zero handle in 8 hex digits");
                if (file_.notifications.count(handle))
                    throw RegParseError(line, "handle " + hex8(handle) + " is listed twice");
                current = &file_.notifications[handle];
                current->handle = handle;
                continue;
            }
            auto eq = l.find('=');
            if (eq == std::string_view::npos) throw RegParseError(line, "expected [handle] or field=value");
            field(l.substr(0, eq), l.substr(eq + 1), current, line);
        }
        if (line == 0) throw RegParseError(1, "the file is empty");
        if (version_ >= 2 && !end_line_)
            throw RegParseError(line + 1,
                                "the end line \"end N\" (N notifications) is missing: the file was cut short");
        // A handle at or above next= would be given again to a new notification.
        std::uint32_t last = file_.notifications.empty() ? 0 : file_.notifications.rbegin()->first;
        if (next_line_ && file_.next <= last)
            throw RegParseError(
                next_line_, "next=" + hex8(file_.next) + " is not above every handle: [" + hex8(last) + "] is listed");
        if (!next_line_ && last >= file_.next) file_.next = last + 1;
    }

private:
    void header(std::string_view l) {
        if (l == store_header)
            version_ = 2;
        else if (l == store_header_v1)
            version_ = 1;
        else
            throw RegParseError(
                1, "not a notification store: the first line must be \"" + std::string(store_header) + "\"");
    }

    // "end N": the file is whole, and holds N notifications.
    void end_line(std::string_view l, int line) {
        std::string_view count = l.substr(end_word.size());
        bool spaced = !count.empty() && (count.front() == ' ' || count.front() == '\t');
        while (!count.empty() && (count.front() == ' ' || count.front() == '\t')) count.remove_prefix(1);
        std::size_t n = 0;
        bool digits = spaced && !count.empty() && count.size() <= 10;
        for (char c : count) {
            if (c < '0' || c > '9') digits = false;
            if (digits) n = n * 10 + static_cast<std::size_t>(c - '0');
        }
        if (!digits) throw RegParseError(line, "expected the end line \"end N\", N the number of notifications");
        if (n != file_.notifications.size())
            throw RegParseError(line, "the end line counts " + std::to_string(n) + " notifications but the file has " +
                                          std::to_string(file_.notifications.size()));
        end_line_ = true;
    }

    static bool hex(std::string_view s, std::uint32_t &out) {
        if (s.empty() || s.size() > 8) return false;
        out = 0;
        for (char c : s) {
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            out = out << 4 | static_cast<std::uint32_t>(d);
        }
        return true;
    }

    void field(std::string_view name, std::string_view value, Notification *n, int line) {
        auto when = [&](SYSTEMTIME &out) {
            std::optional<SYSTEMTIME> t = parse_date_time(value, DateTimeText::Seconds);
            if (!t) throw RegParseError(line, std::string(name) + "= needs a date and time as 2026-12-21 07:30:00");
            out = *t;
        };
        if (name == "next") {
            if (!hex(value, file_.next) || file_.next == 0)
                throw RegParseError(line, "next= needs a non-zero handle in hex");
            next_line_ = line;
            return;
        }
        if (name == "clock" && version_ >= 2) {
            when(file_.clock.emplace());
            return;
        }
        if (!n) throw RegParseError(line, "a field before any [handle] line");
        auto number = [&](std::uint32_t &out) {
            if (!hex(value, out)) throw RegParseError(line, std::string(name) + "= needs a number in hex");
        };
        auto text = [&](std::u16string &out) {
            std::size_t pos = 0;
            std::string reason;
            if (!read_quoted(value, pos, out, reason) || pos != value.size())
                throw RegParseError(
                    line, std::string(name) + "= needs a quoted text" + (reason.empty() ? "" : ": " + reason));
        };
        if (name == "type") {
            bool found = false;
            for (auto t : type_names)
                if (value == t.name) n->type = t.type, found = true;
            if (!found) throw RegParseError(line, "type= is one of event, time, period, classictime");
        } else if (name == "event") {
            number(n->event);
        } else if (name == "start") {
            when(n->start);
        } else if (name == "end") {
            when(n->end);
        } else if (name == "application") {
            text(n->application);
        } else if (name == "arguments") {
            text(n->arguments);
        } else if (name == "action") {
            number(n->action_flags), n->user = true;
        } else if (name == "title") {
            text(n->title), n->user = true;
        } else if (name == "text") {
            text(n->text), n->user = true;
        } else if (name == "sound") {
            text(n->sound), n->user = true;
        } else if (name == "maxsound") {
            number(n->max_sound), n->user = true;
        } else {
            throw RegParseError(line, "unknown field \"" + std::string(name) + "\"");
        }
    }

    std::string_view text_;
    StoreFile &file_;
    int version_ = 0;
    int next_line_ = 0;      // the line of next=, 0 while none was read
    bool end_line_ = false;  // the end line was read
};

}  // namespace

StoreFile parse_notification_store(std::string_view text) {
    StoreFile file;
    StoreParser(text, file).run();
    return file;
}

std::string format_notification_store(const std::map<std::uint32_t, Notification> &notifications, std::uint32_t next,
                                      const SYSTEMTIME *clock) {
    std::string out(store_header);
    out += "\nnext=" + hex8(next) + "\n";
    if (clock) out += "clock=" + format_date_time(*clock, DateTimeText::Seconds) + "\n";
    for (const auto &[handle, n] : notifications) {
        out += "\n[" + hex8(handle) + "]\n";
        if (const char *type = type_name(n.type)) out += "type=" + std::string(type) + "\n";
        if (n.type == CNT_EVENT) {
            out += "event=" + hex8(n.event) + "\n";
        } else {
            // A record needs no fields: what it was read without (or, for the end of a time
            // notification, which means nothing to it, set to anything) is written without.
            if (valid_date_time(n.start)) out += "start=" + format_date_time(n.start, DateTimeText::Seconds) + "\n";
            if (valid_date_time(n.end)) out += "end=" + format_date_time(n.end, DateTimeText::Seconds) + "\n";
        }
        out += "application=" + quote_text(n.application) + "\n";
        out += "arguments=" + quote_text(n.arguments) + "\n";
        if (n.user) {
            out += "action=" + hex8(n.action_flags) + "\n";
            out += "title=" + quote_text(n.title) + "\n";
            out += "text=" + quote_text(n.text) + "\n";
            out += "sound=" + quote_text(n.sound) + "\n";
            out += "maxsound=" + hex8(n.max_sound) + "\n";
        }
    }
    out += "\n" + std::string(end_word) + " " + std::to_string(notifications.size()) + "\n";
    return out;
}

namespace {

constexpr std::int64_t minute_ms = 60'000;

}  // namespace

Notifications::Notifications(Scheduler &scheduler, PersistentState &state, EventLog &log)
    : scheduler_(scheduler), log_(log) {
    saved_clock_ms_ = scheduler.local_epoch_ms();
    file_ = state.file(PersistentState::notifications_file);
    if (!file_.empty())
        if (auto text = read_whole_file(file_)) load(*text);
    state.add({PersistentState::notifications_file, [this] { return changed_ || clock_moved(); },
               [this] { return text(); },
               [this] {
                   changed_ = false;
                   saved_clock_ms_ = scheduler_.local_epoch_ms();
               },
               "", "notification-save-failed", [this] { return changed_; }});
}

void Notifications::load(const std::string &text) {
    StoreFile file;
    try {
        file = parse_notification_store(text);
    } catch (const RegParseError &e) {
        throw BootError(file_.string() + ":" + std::to_string(e.line) + ": " + e.reason +
                            " (the phone did not start; the file is left as it was)",
                        BootError::BadData);
    }
    store_ = std::move(file.notifications);
    next_ = file.next;
    last_known_time_ = file.clock;
}

bool Notifications::clock_moved() const {
    // Only a move of a minute or more: a phone in the window, whose clock follows real time,
    // writes its file once a minute at most for it.
    std::int64_t now = scheduler_.local_epoch_ms();
    return now >= saved_clock_ms_ + minute_ms || now <= saved_clock_ms_ - minute_ms;
}

std::string Notifications::text() const {
    // The latest clock the file can hold is the last second of its last year.
    const std::int64_t latest = epoch_ms_from_civil(kLastYear, 12, 31, 23, 59) + 59'000;
    SYSTEMTIME clock{};
    civil_from_epoch_ms(std::min(scheduler_.local_epoch_ms(), latest), clock);
    clock.wMilliseconds = 0;
    return format_notification_store(store_, next_, &clock);
}

std::uint32_t Notifications::set(std::uint32_t handle, Notification n) {
    if (handle != 0 && !store_.count(handle)) return 0;
    if (handle == 0) handle = next_++;
    n.handle = handle;
    for (SYSTEMTIME *t : {&n.start, &n.end}) {
        t->wMilliseconds = 0;
        if (valid_date_time(*t)) set_day_of_week(*t);
    }
    log_.log("notification-add", {{"handle", static_cast<std::int64_t>(handle)},
                                  {"time", format_date_time(n.start, DateTimeText::Seconds)}});
    store_[handle] = std::move(n);
    changed_ = true;
    return handle;
}

bool Notifications::clear(std::uint32_t handle) {
    bool ok = store_.erase(handle) > 0;
    log_.log("notification-clear", {{"handle", static_cast<std::int64_t>(handle)}, {"ok", ok}});
    changed_ = changed_ || ok;
    return ok;
}

const Notification *Notifications::find(std::uint32_t handle) const {
    auto it = store_.find(handle);
    return it == store_.end() ? nullptr : &it->second;
}

std::vector<Notification> Notifications::list() const {
    std::vector<Notification> out;
    for (const auto &[handle, n] : store_) out.push_back(n);
    return out;
}

std::vector<std::uint32_t> Notifications::handles() const {
    std::vector<std::uint32_t> out;
    out.reserve(store_.size());
    for (const auto &[handle, n] : store_) out.push_back(n.handle);
    return out;
}

const Notification *Notifications::next_due() const {
    const Notification *first = nullptr;
    auto order = [](const SYSTEMTIME &t) {
        return std::tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    };
    for (const auto &[handle, n] : store_)
        if (n.type == CNT_TIME && (!first || order(n.start) < order(first->start))) first = &n;
    return first;
}

bool Notifications::take(std::uint32_t handle) {
    if (!store_.erase(handle)) return false;
    changed_ = true;
    return true;
}

bool Notifications::put_back(Notification n, const SYSTEMTIME &when) {
    if (n.handle == 0 || n.handle >= next_ || store_.count(n.handle) || !valid_date_time(when)) return false;
    // The same span from its new start; a time notification's end is its start.
    std::int64_t shift = epoch_ms_of(when) - epoch_ms_of(n.start);
    civil_from_epoch_ms(epoch_ms_of(n.end) + shift, n.end);
    n.start = when;
    n.start.wMilliseconds = n.end.wMilliseconds = 0;
    set_day_of_week(n.start);
    log_.log("notification-add", {{"handle", static_cast<std::int64_t>(n.handle)},
                                  {"time", format_date_time(n.start, DateTimeText::Seconds)}});
    store_[n.handle] = std::move(n);
    changed_ = true;
    return true;
}

}  // namespace phone
