// The Settings program's pages without windows: page names, settings and the selection.
#include "phone/programs/settings_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "phone/device/phone.h"
#include "phone/kernel/modules.h"
#include "phone/programs/programs_res.h"

namespace phone::settings {
namespace {

// The program's own words on an English phone.
struct EnglishWords {
    Phone phone;
    Words words = string_table(phone.kernel().modules().load_program_module(
        {"settings", nullptr, phone_settings_res, phone_settings_res_size}));
};

TEST(SettingsPageNames, NameThePagesCaseAndQuotesAside) {
    struct Case {
        const char16_t *command_line;
        Page page;
    };
    const Case cases[] = {
        {u"sounds.cpl.xml", Page::Sounds},
        {u"soundscdma.cpl.xml", Page::Sounds},
        {u"clock.cpl.xml", Page::DateTime},
        {u"Sounds.CPL.xml", Page::Sounds},
        {u"  \"clock.cpl.xml\" ", Page::DateTime},
        {u"", Page::None},
        {u"sounds", Page::None},
        {u"sounds.cpl.xml extra", Page::None},
        {u"display.cpl.xml", Page::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command_line, c.command_line + std::char_traits<char16_t>::length(c.command_line)));
        EXPECT_EQ(page_named(c.command_line), c.page);
    }
    EnglishWords english;
    EXPECT_EQ(page_title(Page::Sounds, english.words), u"Sounds");
    EXPECT_EQ(page_title(Page::DateTime, english.words), u"Date and Time");
    EXPECT_EQ(page_title(Page::None, english.words), u"Settings");
}

TEST(SettingsSounds, EveryVersionListsAtLeastTenChangeableSettingsOnce) {
    EnglishWords english;
    for (unsigned major : {3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(major);
        std::vector<Setting> list = sound_settings(major, english.words);
        EXPECT_GE(list.size(), 10u);
        std::set<std::u16string> labels;
        for (const Setting &s : list) {
            EXPECT_TRUE(s.changeable()) << std::string(s.label.begin(), s.label.end());
            EXPECT_LT(s.chosen, s.choices.size());
            labels.insert(s.label);
        }
        EXPECT_EQ(labels.size(), list.size()) << "no setting twice";
        EXPECT_TRUE(labels.count(u"Ring tone") && labels.count(u"Alarm clock") && labels.count(u"Key press"));
    }
    // Older phones list their message sounds one by one.
    EXPECT_EQ(sound_settings(3, english.words).size(), sound_settings(5, english.words).size() + 2);
    EXPECT_EQ(sound_settings(4, english.words).size(), sound_settings(5, english.words).size() + 1);
    EXPECT_EQ(sound_settings(6, english.words).size(), sound_settings(5, english.words).size());
}

TEST(SettingsDateTime, TheClockRowFollowsTheLocaleAndTheDateAndTimeOnlyShow) {
    EnglishWords english;
    auto twelve = date_time_settings(false, u"Friday, December 18, 2026", u"9:00 AM", english.words);
    auto twenty_four = date_time_settings(true, u"Friday, December 18, 2026", u"09:00", english.words);
    EXPECT_EQ(twelve[kClockRow].value(), u"12 hour");
    EXPECT_EQ(twenty_four[kClockRow].value(), u"24 hour");
    EXPECT_TRUE(twelve[kClockRow].changeable());
    EXPECT_EQ(twelve[kDateRow].label, u"Date");
    EXPECT_EQ(twelve[kDateRow].value(), u"Friday, December 18, 2026");
    EXPECT_EQ(twelve[kTimeRow].label, u"Time");
    EXPECT_EQ(twelve[kTimeRow].value(), u"9:00 AM");
    EXPECT_FALSE(twelve[kDateRow].changeable()) << "typed into, not stepped through choices";
    EXPECT_FALSE(twelve[kTimeRow].changeable());
    // The clock is kept as LOCALE_ITIME answers it.
    EXPECT_EQ(twenty_four[kClockRow].key, u"ControlPanel\\International");
    EXPECT_EQ(twenty_four[kClockRow].value_name, u"iTime");
    EXPECT_EQ(twenty_four[kClockRow].stored[twenty_four[kClockRow].chosen], u"1");
}

// Every setting of the Sounds page is kept under its own value, by names that are the same in
// every language: a phone switched to German reads back what it chose in English.
TEST(SettingsSounds, EveryChoiceIsKeptByALanguageNeutralName) {
    EnglishWords english;
    Words german = [&](unsigned id) { return u"de:" + english.words(id); };
    for (unsigned major : {3u, 5u}) {
        std::vector<Setting> list = sound_settings(major, english.words);
        std::vector<Setting> in_german = sound_settings(major, german);
        std::set<std::pair<std::u16string, std::u16string>> places;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Setting &s = list[i];
            SCOPED_TRACE(std::string(s.label.begin(), s.label.end()));
            EXPECT_EQ(s.key.rfind(u"ControlPanel\\Sounds\\", 0), 0u);
            EXPECT_TRUE(places.insert({s.key, s.value_name}).second) << "each setting has a value of its own";
            ASSERT_EQ(s.stored.size(), s.choices.size());
            EXPECT_EQ(in_german[i].stored, s.stored);
            EXPECT_EQ(std::set<std::u16string>(s.stored.begin(), s.stored.end()).size(), s.stored.size());
            for (std::size_t c = 0; c < s.stored.size(); ++c) EXPECT_EQ(stored_choice(s, s.stored[c]), c);
            EXPECT_FALSE(stored_choice(s, u"Klingelton").has_value());
        }
    }
    std::vector<Setting> list = sound_settings(5, english.words);
    auto alarm = std::find_if(list.begin(), list.end(), [](const Setting &s) { return s.label == u"Alarm clock"; });
    ASSERT_NE(alarm, list.end());
    EXPECT_EQ(alarm->key, u"ControlPanel\\Sounds\\Clock") << "the device's key for the alarm's sound";
    EXPECT_EQ(alarm->value_name, u"Sound");
    EXPECT_EQ(alarm->stored[alarm->chosen], u"Morning");
}

// The Date and Time page's fields, typed as the date and time picker takes them.
TEST(SettingsFieldEditor, LeftAndRightPickAFieldAndDigitsTypeIntoIt) {
    dtp::Words words;
    SYSTEMTIME st{};
    st.wYear = 2026;
    st.wMonth = 12;
    st.wDay = 18;
    st.wHour = 9;

    FieldEditor date(u"M/d/yyyy");
    dtp::Span field;
    EXPECT_EQ(date.text(st, words, &field), u"12/18/2026");
    EXPECT_EQ(field.start, 0u);
    EXPECT_EQ(field.length, 2u) << "the month first";
    EXPECT_TRUE(date.digit(st, 2));
    EXPECT_EQ(st.wMonth, 2);
    date.text(st, words, &field);
    EXPECT_EQ(field.start, 2u) << "February is complete: on to the day";
    EXPECT_EQ(st.wDay, 18);
    EXPECT_TRUE(date.digit(st, 2));
    EXPECT_TRUE(date.digit(st, 9));
    EXPECT_EQ(st.wDay, 9) << "29 does not fit February 2026: the 9 starts the field afresh";
    date.text(st, words, &field);
    EXPECT_EQ(field.start, 4u) << "a 9 is a whole day: on to the year";
    for (int d : {2, 0, 2, 8}) date.digit(st, d);
    EXPECT_EQ(st.wYear, 2028);
    EXPECT_EQ(date.text(st, words), u"2/9/2028");
    date.move(1);
    date.text(st, words, &field);
    EXPECT_EQ(field.start, 0u) << "Right from the year goes round to the month";
    date.move(-1);
    date.text(st, words, &field);
    EXPECT_EQ(field.start, 4u) << "and Left back to the year";

    FieldEditor time(u"h:mm tt");
    EXPECT_FALSE(time.star(st)) << "the star key only switches the designator";
    time.move(2);
    EXPECT_TRUE(time.star(st));
    EXPECT_EQ(st.wHour, 21);
    EXPECT_EQ(time.text(st, words), u"9:00 PM");
    time.reset();
    EXPECT_TRUE(time.digit(st, 7));
    EXPECT_EQ(st.wHour, 19) << "the hour keeps its half of the day";

    FieldEditor none(u"'no fields'");
    EXPECT_FALSE(none.digit(st, 1));
    none.move(1);
    none.text(st, words, &field);
    EXPECT_EQ(field.length, 0u);
}

TEST(SettingsSetting, StepsWrapRoundAndAFixedValueStays) {
    Setting s{u"Key press", {u"Tone", u"Click", u"None"}};
    struct Case {
        int delta;
        std::size_t from, to;
    };
    const Case cases[] = {{1, 0, 1}, {1, 2, 0}, {-1, 0, 2}, {-1, 1, 0}, {4, 1, 2}, {-4, 1, 0}};
    for (const Case &c : cases) {
        s.chosen = c.from;
        s.step(c.delta);
        EXPECT_EQ(s.chosen, c.to) << c.delta << " from " << c.from;
    }
    Setting fixed{u"Time format", {u"HH:mm"}};
    fixed.step(1);
    EXPECT_EQ(fixed.chosen, 0u);
    EXPECT_EQ(Setting{}.value(), u"");
}

TEST(SettingsListCursor, MovesStopAtTheEnds) {
    struct Case {
        std::size_t count, from;
        int delta;
        std::size_t to;
        bool moved;
    };
    const Case cases[] = {
        {10, 0, 1, 1, true},  {10, 0, -1, 0, false}, {10, 9, 1, 9, false}, {10, 3, -1, 2, true},
        {10, 2, 20, 9, true}, {10, 7, -20, 0, true}, {0, 0, 1, 0, false},  {1, 0, 1, 0, false},
    };
    for (const Case &c : cases) {
        ListCursor cursor(c.count, c.from);
        EXPECT_EQ(cursor.move(c.delta), c.moved) << c.count << " rows, from " << c.from << " by " << c.delta;
        EXPECT_EQ(cursor.selected(), c.to) << c.count << " rows, from " << c.from << " by " << c.delta;
    }
    EXPECT_EQ(ListCursor(3, 7).selected(), 2u) << "a selection past the end is the last row";
    ListCursor cursor(3);
    EXPECT_FALSE(cursor.select(3));
    EXPECT_EQ(cursor.selected(), 0u);
    EXPECT_TRUE(cursor.select(2));
    EXPECT_EQ(cursor.selected(), 2u);
}

TEST(SettingsListCursor, ScrollsAsLittleAsShowsTheSelection) {
    ListCursor cursor(12);
    cursor.fit(5);
    EXPECT_EQ(cursor.top(), 0u);
    for (int i = 0; i < 4; ++i) cursor.move(1);
    cursor.fit(5);
    EXPECT_EQ(cursor.top(), 0u) << "row 4 is the last one on screen";
    cursor.move(1);
    cursor.fit(5);
    EXPECT_EQ(cursor.top(), 1u);
    cursor.move(20);
    cursor.fit(5);
    EXPECT_EQ(cursor.top(), 7u);
    cursor.move(-3);
    cursor.fit(5);
    EXPECT_EQ(cursor.top(), 7u) << "row 8 is still on screen";
    cursor.move(-8);
    cursor.fit(5);
    EXPECT_EQ(cursor.top(), 0u);
    cursor.fit(0);
    EXPECT_EQ(cursor.top(), 0u) << "a screen too small for one row still shows the selection";

    ListCursor short_list(3, 2);
    short_list.fit(5);
    EXPECT_EQ(short_list.top(), 0u);
}

}  // namespace
}  // namespace phone::settings
