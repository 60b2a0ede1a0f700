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

namespace {

// The choices' names as the registry keeps them, the same in every language.
std::u16string stored_name(unsigned id) {
    switch (id) {
        case IDS_RING:
            return u"Ring";
        case IDS_INCREASING_RING:
            return u"Increasing ring";
        case IDS_RING_ONCE:
            return u"Ring once";
        case IDS_VIBRATE:
            return u"Vibrate";
        case IDS_VIBRATE_AND_RING:
            return u"Vibrate and ring";
        case IDS_NONE:
            return u"None";
        case IDS_SOUND:
            return u"Sound";
        case IDS_VIBRATE_AND_SOUND:
            return u"Vibrate and sound";
        case IDS_INCREASING_SOUND:
            return u"Increasing sound";
        case IDS_TONE:
            return u"Tone";
        case IDS_CLICK:
            return u"Click";
        case IDS_ON:
            return u"On";
        case IDS_OFF:
            return u"Off";
        case IDS_TONE_CLASSIC:
            return u"Classic";
        case IDS_TONE_CHIMES:
            return u"Chimes";
        case IDS_TONE_BELLS:
            return u"Bells";
        case IDS_TONE_MORNING:
            return u"Morning";
        case IDS_TONE_PULSE:
            return u"Pulse";
        case IDS_TONE_TRILL:
            return u"Trill";
        default:
            return {};
    }
}

// The rows with their words, and where each is kept: the device's sound events under
// ControlPanel\Sounds (RingTone0, Reminder, E-mail, SMS, Clock for the alarm, KeyPress,
// Warning), the phone's own names for the rest; "Sound" for what plays, "Type" for how.
std::vector<Setting> sound_rows(unsigned major_version, const Words &w) {
    auto kept = [](Setting s, const char16_t *event, const char16_t *value) {
        s.key = std::u16string(u"ControlPanel\\Sounds\\") + event;
        s.value_name = value;
        return s;
    };
    std::vector<Setting> list;
    list.push_back(kept(
        {w(IDS_RING_TYPE),
         {w(IDS_RING), w(IDS_INCREASING_RING), w(IDS_RING_ONCE), w(IDS_VIBRATE), w(IDS_VIBRATE_AND_RING), w(IDS_NONE)}},
        u"RingTone0", u"Type"));
    list.push_back(kept({w(IDS_RING_TONE), tones(w, false)}, u"RingTone0", u"Sound"));
    list.push_back(kept({w(IDS_REMINDERS), tones(w, true), 1}, u"Reminder", u"Sound"));
    list.push_back(kept({w(IDS_REMINDER_TYPE), alert_types(w)}, u"Reminder", u"Type"));
    if (major_version <= 3) list.push_back(kept({w(IDS_EMAIL), tones(w, true), 2}, u"E-mail", u"Sound"));
    if (major_version <= 4) list.push_back(kept({w(IDS_TEXT_MESSAGES), tones(w, true), 4}, u"SMS", u"Sound"));
    list.push_back(kept({w(IDS_NOTIFICATIONS), tones(w, true), 2}, u"Notification", u"Sound"));
    list.push_back(kept({w(IDS_NOTIFICATION_TYPE), alert_types(w)}, u"Notification", u"Type"));
    list.push_back(kept({w(IDS_ALARM_CLOCK), tones(w, false), 3}, u"Clock", u"Sound"));
    list.push_back(
        kept({w(IDS_ALARM_TYPE), {w(IDS_SOUND), w(IDS_INCREASING_SOUND), w(IDS_VIBRATE), w(IDS_VIBRATE_AND_SOUND)}},
             u"Clock", u"Type"));
    list.push_back(kept({w(IDS_KEY_PRESS), {w(IDS_TONE), w(IDS_CLICK), w(IDS_NONE)}}, u"KeyPress", u"Sound"));
    list.push_back(kept({w(IDS_WARNINGS), {w(IDS_ON), w(IDS_OFF)}}, u"Warning", u"Sound"));
    list.push_back(kept({w(IDS_CALL_CONNECTED), {w(IDS_OFF), w(IDS_ON)}}, u"CallConnected", u"Sound"));
    return list;
}

}  // namespace

std::vector<Setting> sound_settings(unsigned major_version, const Words &w) {
    std::vector<Setting> list = sound_rows(major_version, w);
    std::vector<Setting> names = sound_rows(major_version, stored_name);
    for (std::size_t i = 0; i < list.size(); ++i) list[i].stored = std::move(names[i].choices);
    return list;
}

std::optional<std::size_t> stored_choice(const Setting &setting, std::u16string_view name) {
    for (std::size_t i = 0; i < setting.stored.size(); ++i)
        if (setting.stored[i] == name) return i;
    return std::nullopt;
}

std::vector<Setting> date_time_settings(bool twenty_four, std::u16string date, std::u16string time, const Words &w) {
    std::vector<Setting> list(3);
    list[kClockRow] = {w(IDS_CLOCK), {w(IDS_12_HOUR), w(IDS_24_HOUR)}, twenty_four ? 1u : 0u};
    list[kClockRow].key = kInternationalKey;
    list[kClockRow].value_name = kHourClockValue;
    list[kClockRow].stored = {u"0", u"1"};
    list[kDateRow] = {w(IDS_DATE), {std::move(date)}};
    list[kTimeRow] = {w(IDS_TIME), {std::move(time)}};
    return list;
}

FieldEditor::FieldEditor(std::u16string_view picture) : tokens_(dtp::parse_format(picture)) {
    for (std::size_t i = 0; i < tokens_.size(); ++i)
        if (tokens_[i].editable()) fields_.push_back(i);
}

std::u16string FieldEditor::text(const SYSTEMTIME &st, const dtp::Words &words, dtp::Span *field) const {
    std::vector<dtp::Span> spans;
    std::u16string out = render_picture(tokens_, st, words, &spans);
    if (field) *field = selected_ < fields_.size() ? spans[fields_[selected_]] : dtp::Span{};
    return out;
}

void FieldEditor::move(int delta) {
    typing_.reset();
    if (fields_.empty()) return;
    auto n = static_cast<long>(fields_.size());
    long next = (static_cast<long>(selected_) + delta) % n;
    selected_ = static_cast<std::size_t>(next < 0 ? next + n : next);
}

bool FieldEditor::digit(SYSTEMTIME &st, int d) {
    if (selected_ >= fields_.size()) return false;
    dtp::FieldTyping::Result r = typing_.digit(tokens_[fields_[selected_]], st, d);
    if (r.complete && selected_ + 1 < fields_.size()) ++selected_;
    return r.changed;
}

bool FieldEditor::star(SYSTEMTIME &st) {
    if (selected_ >= fields_.size() || tokens_[fields_[selected_]].field != dtp::Field::Designator) return false;
    dtp::switch_half_day(st);
    return true;
}

void FieldEditor::reset() {
    selected_ = 0;
    typing_.reset();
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
