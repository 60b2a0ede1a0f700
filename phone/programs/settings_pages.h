// What the phone's Settings program shows: its pages, the settings they list, and the
// selection of a list that is longer than the screen. No windows here: the words come
// from the program's string table through Words.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phone/controls/datetime_format.h"

namespace phone::settings {

enum class Page { None, Sounds, DateTime };

// The text of one of the program's strings (settings_resources.h), in the phone's
// language as it is when called: the program's string table.
using Words = std::function<std::u16string(unsigned id)>;
// The words of a module's string table, loaded at each call with LoadStringW.
Words string_table(HINSTANCE instance);

// The page a command line names: "sounds.cpl.xml" and "soundscdma.cpl.xml" the Sounds
// page, "clock.cpl.xml" the Date and Time page, case aside, blanks and quotes around the
// name aside. Anything else names no page.
Page page_named(std::u16string_view command_line);
std::u16string page_title(Page page, const Words &words);

// One line of a page: a label and the value chosen from its choices. A setting with fewer
// than two choices only shows its value.
struct Setting {
    std::u16string label;
    std::vector<std::u16string> choices;
    std::size_t chosen = 0;
    // Where the phone keeps the choice: a key under HKEY_CURRENT_USER and a text value in it
    // that holds the choice's name in `stored`, the same in every language. No key: not kept.
    std::u16string key, value_name;
    std::vector<std::u16string> stored;

    bool changeable() const { return choices.size() >= 2; }
    std::u16string value() const { return chosen < choices.size() ? choices[chosen] : std::u16string(); }
    // Moves the choice by one, wrapping round as the phone's spin boxes do.
    void step(int delta);
};

// The Sounds page for a platform major version: older phones list their message sounds
// one by one, above the alarm's.
std::vector<Setting> sound_settings(unsigned major_version, const Words &words);

// The choice a stored name names; nullopt for a name that is not one of them.
std::optional<std::size_t> stored_choice(const Setting &setting, std::u16string_view name);

// The Date and Time page: the clock's choice (`twenty_four`), then the phone's date and
// time as the page shows them.
enum DateTimeRow : std::size_t { kClockRow = 0, kDateRow = 1, kTimeRow = 2 };
std::vector<Setting> date_time_settings(bool twenty_four, std::u16string date, std::u16string time, const Words &words);
// Where the 12- or 24-hour clock is kept: "iTime", "0" or "1", as LOCALE_ITIME answers.
inline constexpr std::u16string_view kInternationalKey = u"ControlPanel\\International";
inline constexpr std::u16string_view kHourClockValue = u"iTime";

// A date or a time typed in place, field by field, as the phone's date and time picker
// takes it: Left and Right pick a field (round at the ends), digits type into it and a
// complete field moves on, the star key switches the designator's half of the day.
class FieldEditor {
public:
    // `picture` in the picker's letters ("M/d/yyyy", "h:mm tt").
    explicit FieldEditor(std::u16string_view picture = {});

    // The time through the picture; `field` gets where the selected field lies in it.
    std::u16string text(const SYSTEMTIME &st, const dtp::Words &words, dtp::Span *field = nullptr) const;
    void move(int delta);
    // True when `st` changed.
    bool digit(SYSTEMTIME &st, int d);
    bool star(SYSTEMTIME &st);
    // Back to the first field, with nothing typed.
    void reset();

private:
    std::vector<dtp::Token> tokens_;
    std::vector<std::size_t> fields_;  // the tokens that can be typed into
    std::size_t selected_ = 0;         // into fields_
    dtp::FieldTyping typing_;
};

// The pages the main screen lists, in its order.
const std::vector<Page> &home_pages();

// The selection in a list of `count` rows, of which as many as fit are shown from `top`.
// Up and Down stop at the ends; they do not wrap.
class ListCursor {
public:
    explicit ListCursor(std::size_t count = 0, std::size_t selected = 0);

    std::size_t count() const { return count_; }
    std::size_t selected() const { return selected_; }
    std::size_t top() const { return top_; }

    // Returns true when the selection moved.
    bool move(int delta);
    // Selects a row; false, and nothing changes, for a row that does not exist.
    bool select(std::size_t row);
    // Scrolls as little as needed to show the selection with `visible` rows on screen.
    void fit(std::size_t visible);

private:
    std::size_t count_;
    std::size_t selected_;
    std::size_t top_ = 0;
};

}  // namespace phone::settings
