#include "phone/kernel/reg_tree.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace phone {
namespace {

TEST(RegTree, NamesMatchWhateverTheCaseAndKeepTheirOwn) {
    RegTree tree;
    RegKey *key = tree.make(u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\0");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(tree.make(u"hkey_local_machine\\SOFTWARE\\microsoft\\CLOCK\\0"), key);
    EXPECT_EQ(tree.find(u"HKEY_LOCAL_MACHINE\\software\\Microsoft\\clock\\0"), key);
    EXPECT_EQ(key->path(), u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\0");

    EXPECT_TRUE(key->set_value(u"AlarmFlags", REG_BINARY, {0}));
    EXPECT_TRUE(key->set_value(u"ALARMFLAGS", REG_BINARY, {1}));
    ASSERT_EQ(key->values().size(), 1u);
    EXPECT_EQ(key->values()[0].name, u"AlarmFlags");
    EXPECT_EQ(key->value(u"alarmflags")->data, std::vector<std::uint8_t>{1});

    // Beyond ASCII too: the platform upper-cases each unit.
    RegKey *umlaut = tree.make(u"HKEY_CURRENT_USER\\Grüße");
    EXPECT_EQ(tree.find(u"HKEY_CURRENT_USER\\GRÜSSE"), nullptr);
    EXPECT_EQ(tree.find(u"HKEY_CURRENT_USER\\GRÜßE"), umlaut);
}

TEST(RegTree, SettingTheSameBytesIsNoChange) {
    RegTree tree;
    RegKey *key = tree.make(u"HKEY_LOCAL_MACHINE\\A");
    key->set_value(u"v", REG_BINARY, {1, 2});
    tree.mark_all_clean();
    EXPECT_FALSE(key->set_value(u"V", REG_BINARY, {1, 2}));
    EXPECT_FALSE(tree.any_dirty());
    EXPECT_TRUE(key->set_value(u"v", REG_SZ, {1, 2}));  // the type alone is a change
    EXPECT_TRUE(key->dirty());
}

TEST(RegTree, ValuesKeepTheOrderTheyWereFirstSetIn) {
    RegTree tree;
    RegKey *key = tree.make(u"HKEY_LOCAL_MACHINE\\A");
    for (auto name : {u"b", u"a", u"c"})
        key->set_value(name, REG_BINARY, {});
    key->set_value(u"A", REG_DWORD, {1, 0, 0, 0});
    EXPECT_TRUE(key->remove_value(u"B"));
    EXPECT_FALSE(key->remove_value(u"b"));
    ASSERT_EQ(key->values().size(), 2u);
    EXPECT_EQ(key->values()[0].name, u"a");
    EXPECT_EQ(key->values()[1].name, u"c");
}

TEST(RegTree, PathsWithEmptyOrUnwritablePartsAreRefused) {
    struct Case {
        std::u16string path;
        bool ok;
    } cases[] = {
        {u"a\\b", true},
        {u"a\\b\\", true},  // a trailing backslash ends the path
        {u"", true},
        {u"\\a", false},
        {u"a\\\\b", false},
        {u"a\nb", false},
        {u"a\xD800", false},
        {std::u16string(255, u'x'), true},
        {std::u16string(256, u'x'), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(split_key_path(c.path).has_value(), c.ok) << std::string(c.path.begin(), c.path.end());
    RegTree tree;
    EXPECT_EQ(tree.make(u"HKEY_NOWHERE\\a"), nullptr);
    EXPECT_EQ(tree.make(u"HKEY_LOCAL_MACHINE\\a\\\\b"), nullptr);
    EXPECT_TRUE(tree.root(u"HKEY_LOCAL_MACHINE")->children().empty());
}

}  // namespace
}  // namespace phone
