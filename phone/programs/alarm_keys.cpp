#include "phone/programs/alarm_keys.h"

#include <notify.h>

#include <vector>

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

HandleList AlarmKey::handles() const {
    HandleList out{};
    DWORD size = 0;
    if (RegQueryValueExW(key_, u"AlarmHandle", nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0)
        return out;
    std::vector<BYTE> bytes(size);
    if (RegQueryValueExW(key_, u"AlarmHandle", nullptr, nullptr, bytes.data(), &size) != ERROR_SUCCESS) return out;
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

std::optional<RingRequest> parse_ring_request(std::u16string_view cmdline) {
    while (!cmdline.empty() && cmdline.front() == u' ') cmdline.remove_prefix(1);
    while (!cmdline.empty() && cmdline.back() == u' ') cmdline.remove_suffix(1);
    RingRequest r;
    if (cmdline.starts_with(u"alarm "))
        cmdline.remove_prefix(6);
    else if (cmdline.starts_with(u"snooze "))
        cmdline.remove_prefix(7), r.snooze = true;
    else
        return std::nullopt;
    while (!cmdline.empty() && cmdline.front() == u' ') cmdline.remove_prefix(1);
    if (cmdline.size() != 1 || cmdline[0] < u'0' || cmdline[0] >= u'0' + alarm_slots) return std::nullopt;
    r.slot = cmdline[0] - u'0';
    return r;
}

std::vector<ClockNotification> clock_notifications() {
    std::vector<ClockNotification> out;
    DWORD count = 0;
    CeGetUserNotificationHandles(nullptr, 0, &count);
    std::vector<HANDLE> handles(count);
    if (count == 0 || !CeGetUserNotificationHandles(handles.data(), count, &count)) return out;
    std::vector<std::uint64_t> buffer;  // DWORD-aligned, and aligned for the records' pointers
    for (HANDLE h : handles) {
        DWORD needed = 0;
        CeGetUserNotification(h, 0, &needed, nullptr);
        buffer.assign(needed / sizeof(std::uint64_t) + 1, 0);
        auto *bytes = reinterpret_cast<BYTE *>(buffer.data());
        if (!CeGetUserNotification(h, needed, &needed, bytes)) continue;
        const CE_NOTIFICATION_TRIGGER *t = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER *>(bytes)->pcent;
        if (t->dwType != CNT_TIME || !t->lpszApplication || !t->lpszArguments ||
            std::u16string_view(t->lpszApplication) != u"clocknot")
            continue;
        if (auto request = parse_ring_request(t->lpszArguments))
            out.push_back({static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(h)), *request, t->stStartTime});
    }
    return out;
}

}  // namespace phone
