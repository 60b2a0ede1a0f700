#include "phone/programs/alarm_keys.h"

#include <notify.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "phone/kernel/calendar.h"

namespace phone {

AlarmKey::AlarmKey(int slot) {
    std::u16string path = u"Software\\Microsoft\\Clock\\";
    path += static_cast<char16_t>(u'0' + slot);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key_) != ERROR_SUCCESS) key_ = nullptr;
}

AlarmKey::~AlarmKey() {
    if (key_) RegCloseKey(key_);
}

std::u16string AlarmKey::read_text(const WCHAR *name) const {
    DWORD size = 0;
    if (RegQueryValueExW(key_, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size < sizeof(WCHAR))
        return {};
    std::vector<WCHAR> text(size / sizeof(WCHAR) + 1);
    if (RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE *>(text.data()), &size) != ERROR_SUCCESS)
        return {};
    text[size / sizeof(WCHAR)] = 0;
    return std::u16string(text.data());
}

std::vector<BYTE> AlarmKey::read_bytes(const WCHAR *name) const {
    // A value that grows between asking its size and reading it is asked for again.
    DWORD size = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (RegQueryValueExW(key_, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0) return {};
        std::vector<BYTE> bytes(size);
        LONG result = RegQueryValueExW(key_, name, nullptr, nullptr, bytes.data(), &size);
        if (result == ERROR_SUCCESS) {
            bytes.resize(size);
            return bytes;
        }
        if (result != ERROR_MORE_DATA) return {};
    }
    return {};
}

bool AlarmKey::read_number(const WCHAR *name, void *field, std::size_t size) const {
    std::vector<BYTE> bytes = read_bytes(name);
    if (bytes.empty()) return false;
    std::memset(field, 0, size);
    std::memcpy(field, bytes.data(), std::min(size, bytes.size()));
    return true;
}

HandleList AlarmKey::handles() const {
    HandleList out{};
    std::vector<BYTE> bytes = read_bytes(u"AlarmHandle");
    std::size_t size = bytes.size();
    for (std::size_t i = 0; i < out.size() && 4 * i + 4 <= size; ++i)
        out[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | DWORD(bytes[4 * i + 3]) << 24;
    return out;
}

void AlarmKey::write_handles(const HandleList &list) {
    std::array<BYTE, 4 * handles_per_alarm> bytes{};
    for (std::size_t i = 0; i < list.size(); ++i)
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<BYTE>(list[i] >> (8 * b));
    RegSetValueExW(key_, u"AlarmHandle", 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

Alarm read_alarm(const AlarmKey &key) {
    Alarm a;
    a.enabled = key.read<BYTE>(u"AlarmFlags", 0) != 0;
    a.minutes = key.read<std::int16_t>(u"AlarmTime", 480);
    a.days = key.read<BYTE>(u"AlarmDays", 127) & 0x7F;
    if (a.days == 0) a.days = 0x7F;  // the Clock rings an alarm without days every day
    a.text = key.read_text(u"AlarmText");
    return a;
}

namespace {

// At most this many words of a command line are looked at: a ring request has five or fewer.
constexpr std::size_t kMostWords = 6;

// The words of a command line, split at blanks, without copying it: up to kMostWords of
// them (a longer line counts kMostWords).
std::size_t words_of(std::u16string_view cmdline, std::array<std::u16string_view, kMostWords> &out) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < cmdline.size() && count < out.size();) {
        if (cmdline[i] == u' ') {
            ++i;
            continue;
        }
        std::size_t end = std::min(cmdline.find(u' ', i), cmdline.size());
        out[count++] = cmdline.substr(i, end - i);
        i = end;
    }
    return count;
}

// A word as the calendar's parsers read it, in `buffer`: anything beyond ASCII is no part of
// a ring request, and a word longer than the buffer is none of its times.
std::string_view narrow(std::u16string_view word, std::array<char, 32> &buffer) {
    if (word.size() > buffer.size()) return {};
    for (std::size_t i = 0; i < word.size(); ++i) buffer[i] = word[i] < 0x80 ? static_cast<char>(word[i]) : '\x7f';
    return std::string_view(buffer.data(), word.size());
}

// The number of a word of one or two digits, or -1 for any other word.
int small_number(std::u16string_view word) {
    if (word.empty() || word.size() > 2) return -1;
    int n = 0;
    for (char16_t c : word) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

}  // namespace

std::optional<RingRequest> parse_ring_request(std::u16string_view cmdline) {
    std::array<std::u16string_view, kMostWords> words;
    const std::size_t count = words_of(cmdline, words);
    if (count < 2 || words[1].size() != 1 || words[1][0] < u'0' || words[1][0] >= u'0' + alarm_slots)
        return std::nullopt;
    RingRequest r;
    r.slot = words[1][0] - u'0';
    if (words[0] == u"alarm") return count == 2 ? std::optional(r) : std::nullopt;
    if (words[0] != u"snooze" || count > 5) return std::nullopt;
    r.snooze = true;
    std::array<char, 32> buffer;
    if (count > 2 && (r.minutes = parse_minutes_of_day(narrow(words[2], buffer)).value_or(-1)) < 0) return std::nullopt;
    if (count > 3 && (r.unanswered = small_number(words[3])) < 0) return std::nullopt;
    if (count > 4 && !(r.due = parse_date_time(narrow(words[4], buffer), DateTimeText::Stamp))) return std::nullopt;
    return r;
}

std::u16string snooze_arguments(int slot, int minutes, int unanswered, const SYSTEMTIME &due) {
    const std::string text = "snooze " + std::to_string(slot) + " " + format_minutes_of_day(minutes) + " " +
                             std::to_string(unanswered) + " " + format_date_time(due, DateTimeText::Stamp);
    std::u16string out;
    for (char c : text) out.push_back(static_cast<char16_t>(c));
    return out;
}

std::vector<ClockNotification> clock_notifications() {
    std::vector<ClockNotification> out;
    DWORD count = 0;
    CeGetUserNotificationHandles(nullptr, 0, &count);
    std::vector<HANDLE> handles(count);
    if (count == 0 || !CeGetUserNotificationHandles(handles.data(), count, &count)) return out;
    // DWORD-aligned, and aligned for the records' pointers; one buffer for all of them, grown
    // when a record does not fit, so that most records are read with one call.
    std::vector<std::uint64_t> buffer(64);
    for (HANDLE h : handles) {
        auto size = [&] { return static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t)); };
        DWORD needed = 0;
        if (!CeGetUserNotification(h, size(), &needed, reinterpret_cast<BYTE *>(buffer.data()))) {
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= size()) continue;
            buffer.assign(needed / sizeof(std::uint64_t) + 1, 0);
            if (!CeGetUserNotification(h, size(), &needed, reinterpret_cast<BYTE *>(buffer.data()))) continue;
        }
        auto *bytes = reinterpret_cast<BYTE *>(buffer.data());
        const CE_NOTIFICATION_TRIGGER *t = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER *>(bytes)->pcent;
        if (t->dwType != CNT_TIME || !t->lpszApplication || !t->lpszArguments ||
            std::u16string_view(t->lpszApplication) != u"clocknot")
            continue;
        if (auto request = parse_ring_request(t->lpszArguments))
            out.push_back({static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(h)), *request, t->stStartTime});
    }
    return out;
}

HANDLE as_handle(DWORD h) { return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(h)); }

DWORD set_clock_notification(DWORD replace, std::u16string arguments, const SYSTEMTIME &at) {
    std::u16string application = u"clocknot";
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_TIME;
    trigger.lpszApplication = application.data();
    trigger.lpszArguments = arguments.data();
    trigger.stStartTime = at;
    trigger.stEndTime = at;
    HANDLE h = replace != 0 ? CeSetUserNotificationEx(as_handle(replace), &trigger, nullptr) : nullptr;
    if (!h) h = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(h));
}

}  // namespace phone
