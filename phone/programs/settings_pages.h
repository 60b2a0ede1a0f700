// What the phone's Settings program shows: its pages, the settings they list, and the
// selection of a list that is longer than the screen. No windows here: the words come
// from the program's string table through Words.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

    bool changeable() const { return choices.size() >= 2; }
    std::u16string value() const { return chosen < choices.size() ? choices[chosen] : std::u16string(); }
    // Moves the choice by one, wrapping round as the phone's spin boxes do.
    void step(int delta);
};

// The Sounds page for a platform major version: older phones list their message sounds
// one by one, above the alarm's.
std::vector<Setting> sound_settings(unsigned major_version, const Words &words);

// The Date and Time page. `twenty_four` picks the clock's choice; `time_picture` is the
// locale's time format as the page shows it.
enum DateTimeRow : std::size_t { kClockRow = 0, kTimeFormatRow = 1 };
std::vector<Setting> date_time_settings(bool twenty_four, std::u16string time_picture, const Words &words);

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
