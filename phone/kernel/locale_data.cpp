#include "phone/kernel/locale_data.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uloc.h>
#include <unicode/timezone.h>
#include <unicode/ures.h>

#include <memory>
#include <stdexcept>

namespace phone {

namespace {

// The length is passed explicitly, so the copy does not depend on the buffer ending in a NUL.
std::u16string from_icu(const icu::UnicodeString &s) {
    return std::u16string(reinterpret_cast<const char16_t *>(s.getBuffer()), static_cast<std::size_t>(s.length()));
}

icu::UnicodeString to_icu(std::u16string_view s) {
    return icu::UnicodeString(reinterpret_cast<const UChar *>(s.data()), static_cast<int32_t>(s.size()));
}

// Warnings pass, because U_FAILURE holds only for error codes. The constructor also passes a fixed
// error code to report data that ICU returned short or in an unusable form.
void check(UErrorCode status, std::string_view name, const char *what) {
    if (U_FAILURE(status))
        throw std::runtime_error("locale " + std::string(name) + ": ICU gives no " + what + " (" + u_errorName(status) +
                                 ")");
}

// ICU numbers the weekdays 1 (Sunday) to 7 (Saturday); the platform's day-name items
// start with Monday.
int icu_weekday(int platform_day) { return (platform_day + 1) % 7 + 1; }

// n must be 0 to 9 to give a digit; first_day_, the value passed in, is a remainder of 7.
std::u16string digit(int n) { return std::u16string(1, static_cast<char16_t>(u'0' + n)); }

}  // namespace

bool LocaleData::known(std::string_view name) {
    std::string n(name);
    // These two stand for no particular locale, so they are refused before ICU is asked.
    if (n.empty() || n == "root") return false;
    // Only data ICU has for the name itself: a fallback to a parent locale or to the
    // default shows up as a warning status.
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *bundle = ures_open(nullptr, n.c_str(), &status);
    // A fallback still yields an open bundle, so it is closed whatever the status says.
    if (bundle) ures_close(bundle);
    // Compared with U_ZERO_ERROR rather than tested with U_SUCCESS, which would let the fallback
    // warnings through: "de_XX" opens German data and must still count as unknown.
    return status == U_ZERO_ERROR;
}

bool LocaleData::answers(LCTYPE type) {
    type &= ~static_cast<LCTYPE>(LOCALE_NOUSEROVERRIDE);
    // One range covers both sets of names, since the abbreviated days follow directly after the
    // full ones.
    if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7) return true;
    // Keep this list in step with the switch in item(): a type added to one and not the other is
    // announced without an answer, or answered without being announced.
    switch (type) {
        case LOCALE_SLANGUAGE:
        case LOCALE_SENGLANGUAGE:
        case LOCALE_STIME:
        case LOCALE_ITIME:
        case LOCALE_ITLZERO:
        case LOCALE_S1159:
        case LOCALE_S2359:
        case LOCALE_STIMEFORMAT:
        case LOCALE_ITIMEMARKPOSN:
        case LOCALE_IFIRSTDAYOFWEEK:
            return true;
        default:
            return false;
    }
}

LocaleData::LocaleData(std::string_view name) {
    if (!known(name))
        throw std::invalid_argument("unknown locale \"" + std::string(name) +
                                    "\": ICU has no data for it (try a name such as de_DE or en_US)");
    icu::Locale loc(std::string(name).c_str());
    name_ = loc.getName();
    lcid_ = uloc_getLCID(name_.c_str());

    UErrorCode status = U_ZERO_ERROR;
    // The medium time style is the one with seconds, like the platform's time picture. Its
    // format's symbols are the locale's (the same names in every calendar ICU has), made once.
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, loc));
    auto *simple = dynamic_cast<icu::SimpleDateFormat *>(format.get());
    if (!simple) check(U_UNSUPPORTED_ERROR, name_, "time pattern");
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    own_picture_ = picture_from_icu(from_icu(pattern));
    picture_ = own_picture_;
    const icu::DateFormatSymbols *found = simple->getDateFormatSymbols();
    if (!found) check(U_MISSING_RESOURCE_ERROR, name_, "date symbols");
    const icu::DateFormatSymbols &symbols = *found;
    // Full names in the stand-alone form: Finnish has "maanantai" there and the
    // "on Monday" form "maanantaina" in the format context. Abbreviations in the format
    // form: German has "Mo." there but "Mo" stand-alone, and the device's data has the
    // full stop (French has "lun." in both).
    int32_t count = 0;
    const icu::UnicodeString *wide =
        symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    if (count < 8) check(U_MISSING_RESOURCE_ERROR, name_, "day names");
    for (int d = 0; d < 7; ++d) day_names_[d] = from_icu(wide[icu_weekday(d)]);
    const icu::UnicodeString *abbrev =
        symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    if (count < 8) check(U_MISSING_RESOURCE_ERROR, name_, "abbreviated day names");
    for (int d = 0; d < 7; ++d) abbrev_day_names_[d] = from_icu(abbrev[icu_weekday(d)]);
    const icu::UnicodeString *ampm = symbols.getAmPmStrings(count);
    if (count < 2) check(U_MISSING_RESOURCE_ERROR, name_, "AM/PM designators");
    am_ = from_icu(ampm[0]);
    pm_ = from_icu(ampm[1]);

    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(loc, status));
    check(status, name_, "calendar");
    int first = calendar->getFirstDayOfWeek(status);
    check(status, name_, "first day of the week");
    first_day_ = (first + 5) % 7;

    icu::UnicodeString text;
    language_ = from_icu(loc.getDisplayName(loc, text));
    text.remove();
    english_language_ = from_icu(loc.getDisplayLanguage(icu::Locale::getEnglish(), text));
}

bool LocaleData::designator_first() const {
    if (!designator_first_) {
        // Where a 12-hour clock puts the designator, also for locales that use 24 hours.
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(icu::Locale(name_.c_str()), status));
        check(status, name_, "time patterns");
        icu::UnicodeString twelve = generator->getBestPattern(to_icu(u"hms"), status);
        check(status, name_, "12-hour time pattern");
        designator_first_ = traits_of(picture_from_icu(from_icu(twelve))).designator_first;
    }
    return *designator_first_;
}

const void *LocaleData::date_format(bool long_form) const {
    std::shared_ptr<const void> &slot = long_form ? long_date_ : short_date_;
    if (!slot) {
        std::shared_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(
            long_form ? icu::DateFormat::kFull : icu::DateFormat::kShort, icu::Locale(name_.c_str())));
        if (!format) check(U_UNSUPPORTED_ERROR, name_, "date pattern");
        format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
        slot = format;
    }
    return slot.get();
}

std::u16string LocaleData::date(int year, int month, int day, bool long_form) const {
    auto *icu_format = static_cast<const icu::DateFormat *>(date_format(long_form));
    if (!icu_format) return {};
    UErrorCode status = U_ZERO_ERROR;
    // The phone keeps local time and no zone: the date is formatted as a day of UTC.
    std::unique_ptr<icu::Calendar> calendar(icu_format->getCalendar()->clone());
    calendar->clear();
    calendar->set(year, month - 1, day, 12, 0, 0);
    UDate when = calendar->getTime(status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString text;
    icu_format->format(when, text);
    return from_icu(text);
}

std::u16string LocaleData::short_date_picture() const {
    auto *simple =
        dynamic_cast<const icu::SimpleDateFormat *>(static_cast<const icu::DateFormat *>(date_format(false)));
    if (!simple) return u"M/d/yyyy";
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return date_picture_from_icu(from_icu(pattern));
}

void LocaleData::set_hour_clock(bool twenty_four) {
    if (traits_of(own_picture_).twelve_hour == !twenty_four)
        picture_ = own_picture_;
    else
        picture_ = with_hour_clock(own_picture_, twenty_four, designator_first());
}

std::optional<std::u16string> LocaleData::item(LCTYPE type, bool user_settings) const {
    type &= ~static_cast<LCTYPE>(LOCALE_NOUSEROVERRIDE);
    if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7) return day_names_[type - LOCALE_SDAYNAME1];
    if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7)
        return abbrev_day_names_[type - LOCALE_SABBREVDAYNAME1];
    const TimePicture &picture = user_settings ? picture_ : own_picture_;
    PictureTraits traits = traits_of(picture);
    switch (type) {
        case LOCALE_SLANGUAGE:
            return language_;
        case LOCALE_SENGLANGUAGE:
            return english_language_;
        case LOCALE_STIME:
            // In the picture's own quoting: fr-CA's " h " is " 'h' ", so that a picture
            // built from it reads the h as text.
            return quoted_literal(traits.separator);
        case LOCALE_ITIME:
            return traits.twelve_hour ? u"0" : u"1";
        case LOCALE_ITLZERO:
            return traits.leading_zero ? u"1" : u"0";
        case LOCALE_S1159:
            return am_;
        case LOCALE_S2359:
            return pm_;
        case LOCALE_STIMEFORMAT:
            return format_picture(picture);
        case LOCALE_ITIMEMARKPOSN:
            return traits.designator_first ? u"1" : u"0";
        case LOCALE_IFIRSTDAYOFWEEK:
            return digit(first_day_);
        default:
            return std::nullopt;
    }
}

}  // namespace phone
