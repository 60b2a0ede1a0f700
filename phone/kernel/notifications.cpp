// The notification store and its file:
//
//   Velun Phone Notifications 1
//   next=00000004
//
//   [00000003]
//   type=time
//   start=2026-12-21 07:30:00
//   end=2026-12-21 07:30:00
//   application="clocknot"
//   arguments="alarm 0"
//
// A notification that came with a CE_USER_NOTIFICATION also has action=, title=, text=,
// sound= and maxsound= lines.
#include "phone/kernel/notifications.h"

#include <notify.h>

#include <cstdio>
#include <tuple>

#include "phone/kernel/calendar.h"
#include "phone/kernel/data_folder.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/persistent_state.h"
#include "phone/kernel/reg_file.h"

namespace phone {

namespace {

constexpr std::string_view store_header = "Velun Phone Notifications 1";

struct TypeName {
    std::uint32_t type;
    const char *name;
};
constexpr TypeName type_names[] = {
    {CNT_EVENT, "event"}, {CNT_TIME, "time"}, {CNT_PERIOD, "period"}, {CNT_CLASSICTIME, "classictime"}};

std::string type_name(std::uint32_t type) {
    for (auto t : type_names)
        if (t.type == type) return t.name;
    return std::to_string(type);
}

std::string hex8(std::uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", unsigned(n));
    return buf;
}

class StoreParser {
public:
    StoreParser(std::string_view text, std::map<std::uint32_t, Notification> &store, std::uint32_t &next)
        : text_(text), store_(store), next_(next) {}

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
                if (l != store_header)
                    throw RegParseError(
                        1, "not a notification store: the first line must be \"" + std::string(store_header) + "\"");
                continue;
            }
            if (l.empty() || l.front() == ';') continue;
            if (l.front() == '[') {
                std::uint32_t handle = 0;
                if (l.back() != ']' || !hex(l.substr(1, l.size() - 2), handle) || handle == 0)
                    throw RegParseError(line, "expected [handle], a non-zero handle in 8 hex digits");
                if (store_.count(handle)) throw RegParseError(line, "handle " + hex8(handle) + " is listed twice");
                current = &store_[handle];
                current->handle = handle;
                continue;
            }
            auto eq = l.find('=');
            if (eq == std::string_view::npos) throw RegParseError(line, "expected [handle] or field=value");
            field(l.substr(0, eq), l.substr(eq + 1), current, line);
        }
        if (line == 0) throw RegParseError(1, "the file is empty");
        // A handle at or above next= would be given again to a new notification.
        std::uint32_t last = store_.empty() ? 0 : store_.rbegin()->first;
        if (next_line_ && next_ <= last)
            throw RegParseError(next_line_,
                                "next=" + hex8(next_) + " is not above every handle: [" + hex8(last) + "] is listed");
        if (!next_line_ && last >= next_) next_ = last + 1;
    }

private:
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

    static bool time(std::string_view s, SYSTEMTIME &t) {
        unsigned y, mo, d, h, mi, se;
        char tail;
        std::string str(s);
        if (std::sscanf(str.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6) return false;
        t = SYSTEMTIME{static_cast<WORD>(y),  static_cast<WORD>(mo), 0, static_cast<WORD>(d), static_cast<WORD>(h),
                       static_cast<WORD>(mi), static_cast<WORD>(se), 0};
        if (!valid_time(t)) return false;
        set_day_of_week(t);
        return true;
    }

    void field(std::string_view name, std::string_view value, Notification *n, int line) {
        if (name == "next") {
            if (!hex(value, next_) || next_ == 0) throw RegParseError(line, "next= needs a non-zero handle in hex");
            next_line_ = line;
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
        auto when = [&](SYSTEMTIME &out) {
            if (!time(value, out))
                throw RegParseError(line, std::string(name) + "= needs a date and time as 2026-12-21 07:30:00");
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
    std::map<std::uint32_t, Notification> &store_;
    std::uint32_t &next_;
    int next_line_ = 0;  // the line of next=, 0 while none was read
};

}  // namespace

void parse_notification_store(std::string_view text, std::map<std::uint32_t, Notification> &store,
                              std::uint32_t &next) {
    StoreParser(text, store, next).run();
}

std::string format_time(const SYSTEMTIME &t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return buf;
}

namespace {

std::int64_t epoch_ms_of(const SYSTEMTIME &t) {
    return epoch_ms_from_civil(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute) + t.wSecond * 1000ll;
}

}  // namespace

bool valid_time(const SYSTEMTIME &t) {
    return t.wYear >= 1601 && t.wYear <= 30827 && date_of(t).ok() && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

Notifications::Notifications(Kernel &kernel) : kernel_(kernel) {
    file_ = kernel.state().file(PersistentState::notifications_file);
    if (!file_.empty())
        if (auto text = read_whole_file(file_)) load(*text);
    kernel.state().add({PersistentState::notifications_file, [this] { return changed_; }, [this] { return text(); },
                        [this] { changed_ = false; }, "", "notification-save-failed"});
}

void Notifications::load(const std::string &text) {
    try {
        parse_notification_store(text, store_, next_);
    } catch (const RegParseError &e) {
        throw BootError(file_.string() + ":" + std::to_string(e.line) + ": " + e.reason +
                            " (the phone did not start; the file is left as it was)",
                        BootError::BadData);
    }
}

std::string Notifications::text() const {
    std::string out(store_header);
    out += "\nnext=" + hex8(next_) + "\n";
    for (const auto &[handle, n] : store_) {
        out += "\n[" + hex8(handle) + "]\n";
        out += "type=" + type_name(n.type) + "\n";
        if (n.type == CNT_EVENT)
            out += "event=" + hex8(n.event) + "\n";
        else
            out += "start=" + format_time(n.start) + "\nend=" + format_time(n.end) + "\n";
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
    return out;
}

std::uint32_t Notifications::set(std::uint32_t handle, Notification n) {
    if (handle != 0 && !store_.count(handle)) return 0;
    if (handle == 0) handle = next_++;
    n.handle = handle;
    for (SYSTEMTIME *t : {&n.start, &n.end}) {
        t->wMilliseconds = 0;
        if (valid_time(*t)) set_day_of_week(*t);
    }
    kernel_.log("notification-add", {{"handle", static_cast<std::int64_t>(handle)}, {"time", format_time(n.start)}});
    store_[handle] = std::move(n);
    changed_ = true;
    return handle;
}

bool Notifications::clear(std::uint32_t handle) {
    bool ok = store_.erase(handle) > 0;
    kernel_.log("notification-clear", {{"handle", static_cast<std::int64_t>(handle)}, {"ok", ok}});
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
    if (n.handle == 0 || n.handle >= next_ || store_.count(n.handle) || !valid_time(when)) return false;
    // The same span from its new start; a time notification's end is its start.
    std::int64_t shift = epoch_ms_of(when) - epoch_ms_of(n.start);
    civil_from_epoch_ms(epoch_ms_of(n.end) + shift, n.end);
    n.start = when;
    n.start.wMilliseconds = n.end.wMilliseconds = 0;
    set_day_of_week(n.start);
    kernel_.log("notification-add", {{"handle", static_cast<std::int64_t>(n.handle)}, {"time", format_time(n.start)}});
    store_[n.handle] = std::move(n);
    changed_ = true;
    return true;
}

}  // namespace phone
