#include "alarms/time_format.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "phone/device/phone.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/locale.h"
#include "phone/testing/case_name.h"

namespace {

struct FormatCase {
    const char *what;
    const char *locale;
    std::map<LCTYPE, std::u16string> overrides;
    std::u16string format;
};

void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.what; }

class TimeFormatFromLocale : public testing::TestWithParam<FormatCase> {};

TEST_P(TimeFormatFromLocale, PicksTheTemplate) {
    const auto &c = GetParam();
    phone::Config cfg;
    cfg.locale = c.locale;
    phone::Phone phone(cfg);
    phone::Kernel &k = phone.kernel();
    for (const auto &[type, value] : c.overrides) k.locale().set_override(type, value);
    // A longer format first: the new one must replace it whole.
    wcscpy(TimeFormat, u"tt hh'.....'mm and more");
    BuildTimeFormat();
    EXPECT_EQ(std::u16string(TimeFormat), c.format);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeFormatFromLocale,
    testing::Values(
        // Real locales, as ICU has them.
        FormatCase{"en_US", "en_US", {}, u"h:mm tt"}, FormatCase{"ko_KR", "ko_KR", {}, u"tt h:mm"},
        FormatCase{"en_GB", "en_GB", {}, u"HH:mm"}, FormatCase{"fi_FI", "fi_FI", {}, u"H.mm"},
        FormatCase{"de_DE", "de_DE", {}, u"HH:mm"}, FormatCase{"fr_FR", "fr_FR", {}, u"HH:mm"},
        // The six templates from overrides.
        FormatCase{
            "12h, no zero, designator last",
            "en_GB",
            {{LOCALE_ITIME, u"0"}, {LOCALE_ITLZERO, u"0"}, {LOCALE_STIME, u":"}, {LOCALE_STIMEFORMAT, u"h:mm:ss tt"}},
            u"h:mm tt"},
        FormatCase{"12h, zero, designator last",
                   "en_GB",
                   {{LOCALE_ITIME, u"0"}, {LOCALE_ITLZERO, u"1"}, {LOCALE_STIMEFORMAT, u"hh:mm:ss tt"}},
                   u"hh:mm tt"},
        FormatCase{"12h, no zero, designator first",
                   "en_GB",
                   {{LOCALE_ITIME, u"0"}, {LOCALE_ITLZERO, u"0"}, {LOCALE_STIMEFORMAT, u"tt h:mm:ss"}},
                   u"tt h:mm"},
        FormatCase{
            "12h, zero, designator first",
            "en_GB",
            {{LOCALE_ITIME, u"0"}, {LOCALE_ITLZERO, u"1"}, {LOCALE_STIME, u":"}, {LOCALE_STIMEFORMAT, u"tt h:mm:ss"}},
            u"tt hh:mm"},
        FormatCase{"24h, zero", "en_US", {{LOCALE_ITIME, u"1"}, {LOCALE_ITLZERO, u"1"}}, u"HH:mm"},
        FormatCase{"24h, no zero, full stop",
                   "en_US",
                   {{LOCALE_ITIME, u"1"}, {LOCALE_ITLZERO, u"0"}, {LOCALE_STIME, u"."}},
                   u"H.mm"},
        // Anything but exactly "0".
        FormatCase{"ITIME 2 is 24 hours", "en_US", {{LOCALE_ITIME, u"2"}, {LOCALE_ITLZERO, u"0"}}, u"H:mm"},
        FormatCase{"ITLZERO 2 is a leading zero", "en_US", {{LOCALE_ITIME, u"1"}, {LOCALE_ITLZERO, u"2"}}, u"HH:mm"},
        FormatCase{"ITIME 00 is 24 hours", "en_US", {{LOCALE_ITIME, u"00"}, {LOCALE_ITLZERO, u"1"}}, u"HH:mm"},
        FormatCase{"empty ITLZERO is a leading zero", "en_US", {{LOCALE_ITLZERO, u""}}, u"hh:mm tt"},
        // Only a lower-case "tt" at the start puts the designator first.
        FormatCase{"picture TT", "ko_KR", {{LOCALE_STIMEFORMAT, u"TT h:mm:ss"}}, u"h:mm tt"},
        FormatCase{"picture tx", "ko_KR", {{LOCALE_STIMEFORMAT, u"tx h:mm:ss"}}, u"h:mm tt"},
        FormatCase{"picture t alone", "ko_KR", {{LOCALE_STIMEFORMAT, u"t"}}, u"h:mm tt"},
        FormatCase{"empty picture", "ko_KR", {{LOCALE_STIMEFORMAT, u""}}, u"h:mm tt"},
        FormatCase{"picture tt without space", "en_US", {{LOCALE_STIMEFORMAT, u"tth:mm"}}, u"tt h:mm"},
        // The picture is not read on a 24-hour clock.
        FormatCase{"24h ignores picture", "en_GB", {{LOCALE_STIMEFORMAT, u"tt h:mm:ss"}}, u"HH:mm"},
        // The separator goes in whole and unquoted.
        FormatCase{"multi-unit separator", "en_GB", {{LOCALE_STIME, u" h "}}, u"HH h mm"},
        FormatCase{"nine-unit separator", "en_US", {{LOCALE_STIME, u"123456789"}}, u"h123456789mm tt"},
        FormatCase{"empty separator", "en_GB", {{LOCALE_STIME, u""}}, u"HHmm"},
        // Answers too long for their buffers still end up terminated.
        FormatCase{"separator too long is cut", "en_GB", {{LOCALE_STIME, u"1234567890AB"}}, u"HH123456789mm"},
        FormatCase{"ITIME too long", "en_US", {{LOCALE_ITIME, u"0    "}}, u"H:mm"},
        FormatCase{"ITLZERO too long", "fi_FI", {{LOCALE_ITLZERO, u"0    "}}, u"HH.mm"}),
    phone::testing::CaseNamer<&FormatCase::what>{});

}  // namespace
