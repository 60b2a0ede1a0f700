// The phone's own words in every language its system strings have: the system resource
// library, the controls, the shell, Settings, tmail, iexplore, home and clocknot. Each has
// every string and menu of its English tables in each language, with nothing left in
// English but the words a language shares with it.
#include <gtest/gtest.h>

#include "phone/controls/controls_res.h"
#include "phone/kernel/phone_resources.h"
#include "phone/programs/programs_res.h"
#include "phone/shell/shell_res.h"
#include "phone/testing/resource_words.h"

namespace phone::testing {
namespace {

// English, German, French, Spanish, Italian, Dutch, Finnish, Korean, Japanese, each in its
// neutral form, and Simplified Chinese.
const std::set<std::uint16_t> kLanguages{0x0409, 0x0007, 0x000C, 0x000A, 0x0010,
                                         0x0013, 0x000B, 0x0012, 0x0011, 0x0804};

constexpr std::uint16_t kGerman = 0x0007, kFrench = 0x000C, kSpanish = 0x000A, kItalian = 0x0010, kDutch = 0x0013,
                        kFinnish = 0x000B, kJapanese = 0x0011;

TEST(PhoneLanguages, EveryModuleSpeaksEveryLanguageWhole) {
    struct Module {
        const char *name;
        const unsigned char *res;
        std::size_t size;
        std::set<SameWord> same;
    };
    const Module modules[] = {
        // Dutch says Alarm too.
        {"tapres", phone_tapres_res, phone_tapres_res_size, {{kDutch, u"Alarm"}}},
        {"controls", phone_controls_res, phone_controls_res_size, {}},
        // OK is the platform's word in most of them; Spanish and Italian say No, Spanish Error.
        {"shell",
         phone_shell_res,
         phone_shell_res_size,
         {{kGerman, u"OK"},
          {kFrench, u"OK"},
          {kItalian, u"OK"},
          {kDutch, u"OK"},
          {kFinnish, u"OK"},
          {kJapanese, u"OK"},
          {kSpanish, u"No"},
          {kItalian, u"No"},
          {kSpanish, u"Error"}}},
        {"settings", phone_settings_res, phone_settings_res_size, {{kFrench, u"Notifications"}, {kDutch, u"E-mail"}}},
        {"tmail", phone_tmail_res, phone_tmail_res_size, {}},
        {"home", phone_home_res, phone_home_res_size, {}},
        // The ringing screen's title is the system's word for an alarm: Dutch says Alarm.
        {"clocknot", phone_clocknot_res, phone_clocknot_res_size, {{kDutch, u"Alarm"}}},
        {"iexplore",
         phone_iexplore_res,
         phone_iexplore_res_size,
         {{kGerman, u"Browser"}, {kItalian, u"Browser"}, {kDutch, u"Browser"}}},
    };
    for (const Module &m : modules) {
        SCOPED_TRACE(m.name);
        const auto words = resource_words(m.res, m.size);
        std::set<std::uint16_t> languages;
        for (const auto &[language, w] : words) languages.insert(language);
        EXPECT_EQ(languages, kLanguages);
        expect_translated(words, m.same);
    }
}

}  // namespace
}  // namespace phone::testing
