// The host keyboard as the phone's keys.
#include "phone/device/key_map.h"

#include <gtest/gtest.h>

#include <tpcshell.h>

namespace {

TEST(KeyMap, HeldKeysAreTheCursorActionSoftBackAndRecordKeys) {
    struct Case {
        SDL_Keycode host;
        std::optional<unsigned> phone;
    };
    const Case cases[] = {
        {SDLK_UP, VK_TUP},
        {SDLK_DOWN, VK_TDOWN},
        {SDLK_LEFT, VK_TLEFT},
        {SDLK_RIGHT, VK_TRIGHT},
        {SDLK_RETURN, VK_TACTION},
        {SDLK_KP_ENTER, VK_TACTION},
        {SDLK_F1, VK_TSOFT1},
        {SDLK_F2, VK_TSOFT2},
        {SDLK_ESCAPE, VK_TBACK},
        {SDLK_BACKSPACE, VK_TBACK},
        {SDLK_F3, VK_TRECORD},
        // Keys that type come as text, so they are not held keys.
        {SDLK_5, std::nullopt},
        {SDLK_a, std::nullopt},
        {SDLK_PLUS, std::nullopt},
        {SDLK_F4, std::nullopt},
        {SDLK_TAB, std::nullopt},
    };
    for (const Case &c : cases) EXPECT_EQ(phone::held_key_for(c.host), c.phone) << SDL_GetKeyName(c.host);
}

TEST(KeyMap, TypedTextPressesKeypadAndVolumeKeysAndTypesTheRest) {
    const auto in = phone::typed_input("a1*#+-\x7f\xc3\xa9 ");
    ASSERT_EQ(in.size(), 8u);
    EXPECT_EQ(in[0].character, u'a');
    EXPECT_FALSE(in[0].key);
    EXPECT_EQ(in[1].key, unsigned('1'));
    EXPECT_EQ(in[2].key, unsigned(VK_TSTAR));
    EXPECT_EQ(in[3].key, unsigned(VK_TPOUND));
    EXPECT_EQ(in[4].key, unsigned(VK_TVOLUMEUP));
    EXPECT_EQ(in[5].key, unsigned(VK_TVOLUMEDOWN));
    // DEL is dropped: control characters are keys, not text.
    EXPECT_EQ(in[6].character, u'\u00e9');
    EXPECT_EQ(in[7].character, u' ');
}

TEST(KeyMap, TheLegendNamesEveryKeyTheWindowPlays) {
    std::string all;
    for (const phone::LegendRow &r : phone::key_legend()) all += std::string(r.host) + "=" + std::string(r.phone) + ";";
    for (const char *word : {"Arrow", "Enter", "F1", "F2", "Esc", "Backspace", "+", "-", "F3", "0 - 9", "*", "#",
                             "Action", "soft key", "Back", "Volume", "Record", "Power off"})
        EXPECT_NE(all.find(word), std::string::npos) << word;
}

}  // namespace
