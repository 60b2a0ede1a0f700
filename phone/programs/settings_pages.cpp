#include "phone/programs/settings_pages.h"

#include <algorithm>
#include <cwctype>

namespace phone::settings {

namespace {

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'"'; }

bool same_name(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

const std::vector<std::u16string> &tones() {
    static const std::vector<std::u16string> list{u"Classic", u"Chimes", u"Bells", u"Morning", u"Pulse", u"Trill"};
    return list;
}

std::vector<std::u16string> tones_or_none() {
    std::vector<std::u16string> list = tones();
    list.push_back(u"None");
    return list;
}

const std::vector<std::u16string> kAlertTypes{u"Sound", u"Vibrate", u"Vibrate and sound", u"None"};

}  // namespace

Page page_named(std::u16string_view command_line) {
    while (!command_line.empty() && blank(command_line.front())) command_line.remove_prefix(1);
    while (!command_line.empty() && blank(command_line.back())) command_line.remove_suffix(1);
    if (same_name(command_line, u"sounds.cpl.xml") || same_name(command_line, u"soundscdma.cpl.xml"))
        return Page::Sounds;
    if (same_name(command_line, u"clock.cpl.xml")) return Page::DateTime;
    return Page::None;
}

std::u16string page_title(Page page) {
    switch (page) {
        case Page::Sounds: return u"Sounds";
        case Page::DateTime: return u"Date and Time";
        case Page::None: break;
    }
    return u"Settings";
}

void Setting::step(int delta) {
    if (!changeable()) return;
    auto n = static_cast<long>(choices.size());
    long next = (static_cast<long>(chosen) + delta) % n;
    chosen = static_cast<std::size_t>(next < 0 ? next + n : next);
}

std::vector<Setting> sound_settings(unsigned major_version) {
    std::vector<Setting> list;
    list.push_back({u"Ring type", {u"Ring", u"Increasing ring", u"Ring once", u"Vibrate", u"Vibrate and ring", u"None"}});
    list.push_back({u"Ring tone", tones()});
    list.push_back({u"Reminders", tones_or_none(), 1});
    list.push_back({u"Reminder type", kAlertTypes});
    if (major_version <= 3) list.push_back({u"E-mail", tones_or_none(), 2});
    if (major_version <= 4) list.push_back({u"Text messages", tones_or_none(), 4});
    list.push_back({u"Notifications", tones_or_none(), 2});
    list.push_back({u"Notification type", kAlertTypes});
    list.push_back({u"Alarm clock", tones(), 3});
    list.push_back({u"Alarm type", {u"Sound", u"Increasing sound", u"Vibrate", u"Vibrate and sound"}});
    list.push_back({u"Key press", {u"Tone", u"Click", u"None"}});
    list.push_back({u"Warnings", {u"On", u"Off"}});
    list.push_back({u"Call connected", {u"Off", u"On"}});
    return list;
}

std::vector<Setting> date_time_settings(bool twenty_four, std::u16string time_picture) {
    std::vector<Setting> list(2);
    list[kClockRow] = {u"Clock", {u"12 hour", u"24 hour"}, twenty_four ? 1u : 0u};
    list[kTimeFormatRow] = {u"Time format", {std::move(time_picture)}};
    return list;
}

const std::vector<Page> &home_pages() {
    static const std::vector<Page> pages{Page::Sounds, Page::DateTime};
    return pages;
}

ListCursor::ListCursor(std::size_t count, std::size_t selected)
    : count_(count), selected_(count == 0 ? 0 : std::min(selected, count - 1)) {}

bool ListCursor::move(int delta) {
    if (count_ == 0) return false;
    long next = std::clamp(static_cast<long>(selected_) + delta, 0L, static_cast<long>(count_) - 1);
    if (static_cast<std::size_t>(next) == selected_) return false;
    selected_ = static_cast<std::size_t>(next);
    return true;
}

bool ListCursor::select(std::size_t row) {
    if (row >= count_) return false;
    selected_ = row;
    return true;
}

void ListCursor::fit(std::size_t visible) {
    visible = std::max<std::size_t>(visible, 1);
    if (selected_ < top_) top_ = selected_;
    if (selected_ >= top_ + visible) top_ = selected_ + 1 - visible;
    // No empty space below the last row while earlier rows are scrolled away.
    if (count_ >= visible) top_ = std::min(top_, count_ - visible);
    else top_ = 0;
}

}  // namespace phone::settings
