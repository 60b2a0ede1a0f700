#include "phone/programs/settings_pages.h"

#include <algorithm>
#include <cwctype>

#include "phone/programs/program_strings.h"
#include "phone/programs/settings_resources.h"

namespace phone::settings {

namespace {

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'"'; }

bool same_name(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

std::vector<std::u16string> tones(const Words &w, bool with_none) {
    std::vector<std::u16string> list{w(IDS_TONE_CLASSIC), w(IDS_TONE_CHIMES), w(IDS_TONE_BELLS),
                                     w(IDS_TONE_MORNING), w(IDS_TONE_PULSE),  w(IDS_TONE_TRILL)};
    if (with_none) list.push_back(w(IDS_NONE));
    return list;
}

std::vector<std::u16string> alert_types(const Words &w) {
    return {w(IDS_SOUND), w(IDS_VIBRATE), w(IDS_VIBRATE_AND_SOUND), w(IDS_NONE)};
}

}  // namespace

Words string_table(HINSTANCE instance) {
    return [instance](unsigned id) { return load_program_string(instance, id); };
}

Page page_named(std::u16string_view command_line) {
    while (!command_line.empty() && blank(command_line.front())) command_line.remove_prefix(1);
    while (!command_line.empty() && blank(command_line.back())) command_line.remove_suffix(1);
    if (same_name(command_line, u"sounds.cpl.xml") || same_name(command_line, u"soundscdma.cpl.xml"))
        return Page::Sounds;
    if (same_name(command_line, u"clock.cpl.xml")) return Page::DateTime;
    return Page::None;
}

std::u16string page_title(Page page, const Words &words) {
    switch (page) {
        case Page::Sounds:
            return words(IDS_SETTINGS_SOUNDS);
        case Page::DateTime:
            return words(IDS_SETTINGS_DATE_TIME);
        case Page::None:
            break;
    }
    return words(IDS_SETTINGS_TITLE);
}

void Setting::step(int delta) {
    if (!changeable()) return;
    auto n = static_cast<long>(choices.size());
    long next = (static_cast<long>(chosen) + delta) % n;
    chosen = static_cast<std::size_t>(next < 0 ? next + n : next);
}

std::vector<Setting> sound_settings(unsigned major_version, const Words &w) {
    std::vector<Setting> list;
    list.push_back({w(IDS_RING_TYPE),
                    {w(IDS_RING), w(IDS_INCREASING_RING), w(IDS_RING_ONCE), w(IDS_VIBRATE), w(IDS_VIBRATE_AND_RING),
                     w(IDS_NONE)}});
    list.push_back({w(IDS_RING_TONE), tones(w, false)});
    list.push_back({w(IDS_REMINDERS), tones(w, true), 1});
    list.push_back({w(IDS_REMINDER_TYPE), alert_types(w)});
    if (major_version <= 3) list.push_back({w(IDS_EMAIL), tones(w, true), 2});
    if (major_version <= 4) list.push_back({w(IDS_TEXT_MESSAGES), tones(w, true), 4});
    list.push_back({w(IDS_NOTIFICATIONS), tones(w, true), 2});
    list.push_back({w(IDS_NOTIFICATION_TYPE), alert_types(w)});
    list.push_back({w(IDS_ALARM_CLOCK), tones(w, false), 3});
    list.push_back(
        {w(IDS_ALARM_TYPE), {w(IDS_SOUND), w(IDS_INCREASING_SOUND), w(IDS_VIBRATE), w(IDS_VIBRATE_AND_SOUND)}});
    list.push_back({w(IDS_KEY_PRESS), {w(IDS_TONE), w(IDS_CLICK), w(IDS_NONE)}});
    list.push_back({w(IDS_WARNINGS), {w(IDS_ON), w(IDS_OFF)}});
    list.push_back({w(IDS_CALL_CONNECTED), {w(IDS_OFF), w(IDS_ON)}});
    return list;
}

std::vector<Setting> date_time_settings(bool twenty_four, std::u16string time_picture, const Words &w) {
    std::vector<Setting> list(2);
    list[kClockRow] = {w(IDS_CLOCK), {w(IDS_12_HOUR), w(IDS_24_HOUR)}, twenty_four ? 1u : 0u};
    list[kTimeFormatRow] = {w(IDS_TIME_FORMAT), {std::move(time_picture)}};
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
    if (count_ >= visible)
        top_ = std::min(top_, count_ - visible);
    else
        top_ = 0;
}

}  // namespace phone::settings
