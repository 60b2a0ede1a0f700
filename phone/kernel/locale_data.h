// One locale's regional settings as ICU has them, in the platform's form: the answers of
// GetLocaleInfoW for the items the phone knows.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "phone/kernel/time_picture.h"

namespace phone {

class LocaleData {
public:
    // Throws std::invalid_argument when ICU has no data of its own for the name
    // ("de_DE" and "de" have; "xx_YY" and "de_XX" fall back to other data and have not).
    explicit LocaleData(std::string_view name);

    static bool known(std::string_view name);
    // Whether the phone answers this item (LOCALE_NOUSEROVERRIDE stripped).
    static bool answers(LCTYPE type);

    const std::string &name() const { return name_; }
    LCID lcid() const { return lcid_; }

    // The locale's answer; nullopt for an item the phone does not know. With
    // `user_settings` false the clock is the locale's own, whatever set_hour_clock chose.
    std::optional<std::u16string> item(LCTYPE type, bool user_settings = true) const;

    // The user's choice of clock, as the Settings program's Date and Time page makes it.
    void set_hour_clock(bool twenty_four);

    // A date in the locale's long form ("Friday, December 18, 2026") or its short one;
    // empty for a date ICU cannot format.
    std::u16string date(int year, int month, int day, bool long_form) const;
    // The short date as a picture of the date and time picker's letters, for typing a date
    // ("M/d/yyyy").
    std::u16string short_date_picture() const;

private:
    std::string name_;
    LCID lcid_ = 0;
    std::array<std::u16string, 7> day_names_;         // Monday first
    std::array<std::u16string, 7> abbrev_day_names_;  // Monday first
    std::u16string am_, pm_;
    std::u16string language_, english_language_;
    int first_day_ = 0;        // 0 Monday ... 6 Sunday
    TimePicture own_picture_;  // the locale's own time picture
    TimePicture picture_;      // with the user's clock
    // Built when first asked for, not at boot: most runs never need them.
    bool designator_first() const;  // where the locale puts the designator on a 12-hour clock
    const void *date_format(bool long_form) const;
    mutable std::optional<bool> designator_first_;
    mutable std::shared_ptr<const void> long_date_, short_date_;  // ICU's formats, made once
};

}  // namespace phone
