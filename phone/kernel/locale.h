// The phone's regional settings, answered from ICU for the phone's locale.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phone/kernel/locale_data.h"

namespace phone {

struct Config;
class Registry;
class EventLog;

// Where the Settings program keeps the user's 12- or 24-hour clock, read at boot.
inline constexpr std::u16string_view kHourClockKey = u"HKEY_CURRENT_USER\\ControlPanel\\International";

class Locale {
public:
    // The locale of the kernel's config; an unknown name throws std::invalid_argument.
    // It keeps the config's locale name its own (an alias becomes ICU's name for it).
    // The 12- or 24-hour clock comes from the registry, as the Date and Time settings keep it.
    Locale(Config &config, const Registry &registry, EventLog &log);
    ~Locale();
    Locale(const Locale &) = delete;
    Locale &operator=(const Locale &) = delete;

    const std::string &name() const { return data_.name(); }

    // Changes the phone's locale while programs run and tells them (the window manager
    // broadcasts WM_WININICHANGE, as the device's Regional Settings do). An unknown name throws
    // std::invalid_argument and the locale stays. The new locale brings its own clock;
    // overrides stay.
    void set_locale(std::string name);
    // 12- or 24-hour clock, as the Settings program's Date and Time page sets it: changes
    // the time picture and what follows from it (LOCALE_ITIME, the designator's place),
    // then broadcasts.
    void set_hour_clock(bool twenty_four);

    // An answer that replaces the locale's own for one item, until cleared. Throws
    // std::invalid_argument for an item the phone does not answer.
    void set_override(LCTYPE type, std::u16string value);
    void clear_overrides();

    // The answer for a GetLocaleInfoW query; nullopt for a locale ICU has no data for or
    // an item the phone does not know. Another locale than the phone's answers its own
    // settings: the user's choices and the overrides are the phone's locale's only.
    std::optional<std::u16string> lookup(LCID lcid, LCTYPE type) const;

    // Called after every change of locale or clock.
    void on_change(std::function<void()> tell_programs) { on_change_.push_back(std::move(tell_programs)); }

    // A date in the phone's long or short date form.
    std::u16string date(int year, int month, int day, bool long_form) const {
        return data_.date(year, month, day, long_form);
    }
    std::u16string short_date_picture() const { return data_.short_date_picture(); }

private:
    void broadcast_change();
    const LocaleData *other_locale(LCID lcid) const;

    Config &config_;
    EventLog &log_;
    LocaleData data_;
    std::map<LCTYPE, std::u16string> overrides_;
    mutable std::map<LCID, std::unique_ptr<LocaleData>> others_;  // made when first asked for; null: no data
    std::vector<std::function<void()>> on_change_;
};

// Hands an answer to a caller's buffer with GetLocaleInfoW's rules: a capacity of 0 asks
// for the size with the terminating NUL and writes nothing; a buffer too small gets the
// answer cut to its capacity, without a NUL, and the result is 0 with `error`
// ERROR_INSUFFICIENT_BUFFER. Otherwise the result counts the units written with the NUL
// and `error` is left alone.
int copy_locale_answer(std::u16string_view answer, WCHAR *buffer, int capacity, DWORD &error);

}  // namespace phone
