// The run-time's case mapping, one UTF-16 unit at a time as on the device.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(CaseMapping, OneUnitAtATimeWithThePlatformsTables) {
    struct Case {
        const char *what;
        WCHAR lower, upper;  // towupper(lower) == upper and towlower(upper) == lower
    };
    for (Case c :
         {Case{"ASCII", u'm', u'M'}, Case{"Latin-1", u'\u00E4', u'\u00C4'}, Case{"Greek", u'\u03B4', u'\u0394'},
          Case{"Cyrillic", u'\u043F', u'\u041F'}, Case{"Armenian", u'\u0561', u'\u0531'}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(towupper(c.lower), c.upper);
        EXPECT_EQ(towlower(c.upper), c.lower);
    }
    struct Same {
        const char *what;
        WCHAR c;
    };
    for (Same s : {Same{"Georgian letter an", u'\u10D0'}, Same{"Georgian capital an", u'\u1C90'},
                   Same{"sharp s, whose capital is two letters", u'\u00DF'}, Same{"a high surrogate", u'\xD83D'},
                   Same{"a digit", u'7'}, Same{"Hangul", u'\uC6D4'}}) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(towupper(s.c), s.c);
        EXPECT_EQ(towlower(s.c), s.c);
    }
}

}  // namespace
