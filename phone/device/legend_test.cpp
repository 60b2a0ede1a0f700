#include "phone/device/legend.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace phone {
namespace {

TEST(Legend, FollowsTheHostsLanguageWhereThePhoneHasTheWords) {
    const struct {
        const char *locale, *language;
    } cases[] = {
        {"en_US", "en"}, {"de_DE", "de"}, {"de_AT", "de"},      {"fr_CA", "fr"}, {"es_419", "es"},
        {"it", "it"},    {"nl_BE", "nl"}, {"fi_FI", "fi"},      {"ko_KR", "ko"}, {"ja_JP", "ja"},
        {"zh_CN", "zh"}, {"zh_SG", "zh"}, {"zh_Hans_CN", "zh"}, {"zh_TW", "en"}, {"zh_Hant_TW", "en"},
        {"zh_HK", "en"}, {"pt_BR", "en"}, {"sv_SE", "en"},      {"", "en"},
    };
    for (const auto &c : cases) EXPECT_EQ(legend_words(c.locale).language, c.language) << c.locale;
}

TEST(Legend, EveryLanguageHasEveryRowAndItsOwnWords) {
    std::set<std::string> languages;
    const LegendWords &english = legend_words("en");
    for (const LegendWords &words : legend_languages()) {
        SCOPED_TRACE(std::string(words.language));
        languages.insert(std::string(words.language));
        EXPECT_FALSE(words.keys.empty());
        for (const LegendRow &row : words.rows) {
            EXPECT_FALSE(row.host.empty());
            EXPECT_FALSE(row.phone.empty());
        }
        EXPECT_NE(words.volume.find("{}"), std::string_view::npos);
        EXPECT_NE(words.locale.find("{}"), std::string_view::npos);
        if (words.language == "en") continue;
        // Translated, not English left behind: the heading, the notes and the words for
        // the phone's keys (the host's key caps, F1 or Enter, may well read the same).
        EXPECT_NE(words.keys, english.keys);
        EXPECT_NE(words.volume, english.volume);
        EXPECT_NE(words.locale, english.locale);
        EXPECT_NE(words.unsaved, english.unsaved);
        int same = 0;
        for (std::size_t i = 0; i < words.rows.size(); ++i) same += words.rows[i].phone == english.rows[i].phone;
        EXPECT_LE(same, 1) << "the French for Action is Action";
    }
    EXPECT_EQ(languages, (std::set<std::string>{"en", "de", "fr", "es", "it", "nl", "fi", "ko", "ja", "zh"}));
}

TEST(Legend, FillsInTheValue) {
    EXPECT_EQ(fill_in("Volume {} of 10", "7"), "Volume 7 of 10");
    EXPECT_EQ(fill_in("音量 {} / 10", "10"), "音量 10 / 10");
    EXPECT_EQ(fill_in("no value", "7"), "no value");
}

}  // namespace
}  // namespace phone
