// The phone's text conversions between the host's UTF-8 and the platform's UTF-16.
#include <gtest/gtest.h>

#include "phone/kernel/kernel.h"
#include "phone/kernel/reg_file.h"
#include "phone/kernel/utf.h"

namespace phone {
namespace {

TEST(TextConversion, GoesBothWaysAndMarksWhatIsNotText) {
    struct Case {
        const char *what;
        std::string utf8;
        std::u16string utf16;
    };
    for (const Case &c :
         {Case{"ASCII", "Alarm 1", u"Alarm 1"}, Case{"Latin-1", "\xc3\xa4", u"\u00e4"},
          Case{"Hangul", "\xec\x9b\x94", u"\uc6d4"}, Case{"beyond the BMP", "\xf0\x9f\x94\x94", u"\U0001F514"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(to_utf16(c.utf8), c.utf16);
        EXPECT_EQ(to_utf8(c.utf16), c.utf8);
        std::u16string strict;
        EXPECT_TRUE(utf8_to_utf16(c.utf8, strict));
        EXPECT_EQ(strict, c.utf16);
    }
    // What is not UTF-8 becomes U+FFFD byte by byte, and the registry file's reader refuses it.
    for (const Case &c :
         {Case{"a stray byte",
               "a\xff"
               "b",
               u"a\ufffd"
               "b"},
          Case{"an overlong slash", "\xc0\xaf", u"\ufffd\ufffd"}, Case{"a cut sequence", "\xe2\x82", u"\ufffd\ufffd"},
          Case{"an encoded surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(to_utf16(c.utf8), c.utf16);
        std::u16string strict;
        EXPECT_FALSE(utf8_to_utf16(c.utf8, strict));
    }
    EXPECT_EQ(to_utf8(u"a\xd800"
                      "b"),
              "a\xef\xbf\xbd"
              "b")
        << "a lone surrogate";
}

}  // namespace
}  // namespace phone
