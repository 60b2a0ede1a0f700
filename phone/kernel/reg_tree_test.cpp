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
    EXPECT_TRUE(key->set_value(u"v", REG_BINARY, {1, 2}));
    EXPECT_FALSE(key->set_value(u"V", REG_BINARY, {1, 2}));
    EXPECT_TRUE(key->set_value(u"v", REG_SZ, {1, 2}));  // the type alone is a change
    EXPECT_EQ(key->value(u"v")->type, static_cast<std::uint32_t>(REG_SZ));
}

TEST(RegTree, ValuesKeepTheOrderTheyWereFirstSetIn) {
    RegTree tree;
    RegKey *key = tree.make(u"HKEY_LOCAL_MACHINE\\A");
    for (auto name : {u"b", u"a", u"c"}) key->set_value(name, REG_BINARY, {});
    key->set_value(u"A", REG_DWORD, {1, 0, 0, 0});
    EXPECT_TRUE(key->remove_value(u"B"));
    EXPECT_FALSE(key->remove_value(u"b"));
    ASSERT_EQ(key->values().size(), 2u);
    EXPECT_EQ(key->values()[0].name, u"a");
    EXPECT_EQ(key->values()[1].name, u"c");
}

// Removed values leave their places behind until half of them are left, then the key
// closes them up: through both, the others keep their order and are found by name.
TEST(RegTree, RemovingManyValuesKeepsTheRestInOrderAndFound) {
    RegKey key(u"K", nullptr);
    auto name = [](int i) { return u"v" + std::u16string(1, char16_t(u'a' + i)); };
    for (int i = 0; i < 10; ++i) key.set_value(name(i), REG_BINARY, {std::uint8_t(i)});
    auto names = [&] {
        std::u16string out;
        for (const RegValue &v : key.values()) out += v.name.substr(1);
        return out;
    };
    struct Step {
        std::vector<int> remove;
        std::u16string left;
    };
    for (const Step &step : {Step{{1, 3}, u"acefghij"}, Step{{0, 2, 4}, u"fghij"}, Step{{9, 6, 5}, u"hi"}}) {
        for (int i : step.remove) EXPECT_TRUE(key.remove_value(name(i)));
        for (int i : step.remove) EXPECT_EQ(key.value(name(i)), nullptr);
        for (char16_t c : step.left) {
            const RegValue *v = key.value(u"V" + std::u16string(1, c));
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->data, std::vector<std::uint8_t>{std::uint8_t(c - u'a')});
        }
        EXPECT_EQ(names(), step.left);
    }
    // A value set again after its removal is a new one and comes last; one that is there
    // keeps its place and the case of its name.
    key.set_value(name(1), REG_DWORD, {1, 0, 0, 0});
    key.set_value(u"VH", REG_BINARY, {42});
    EXPECT_EQ(names(), u"hib");
    EXPECT_EQ(key.value(name(7))->data, std::vector<std::uint8_t>{42});
}

// "k\k\...": a path of that many key names.
std::u16string levels(std::size_t n) {
    std::u16string path;
    for (std::size_t i = 0; i < n; ++i) path += i ? u"\\k" : u"k";
    return path;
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
        {levels(512), true},
        {levels(513), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(split_key_path(c.path).has_value(), c.ok) << std::string(c.path.begin(), c.path.end());
    RegTree tree;
    EXPECT_EQ(tree.make(u"HKEY_NOWHERE\\a"), nullptr);
    EXPECT_EQ(tree.make(u"HKEY_LOCAL_MACHINE\\a\\\\b"), nullptr);
    EXPECT_TRUE(tree.root(u"HKEY_LOCAL_MACHINE")->children().empty());
}

// The platform's tree is at most 512 levels deep, below any key as below a root.
TEST(RegTree, KeysGoNoDeeperThanTheLimit) {
    RegTree tree;
    RegKey *deepest = tree.make(u"HKEY_LOCAL_MACHINE\\" + levels(512));
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->depth(), 512u);
    EXPECT_EQ(deepest->path(), u"HKEY_LOCAL_MACHINE\\" + levels(512));
    EXPECT_EQ(walk_key_path(*deepest, u"one more", true).key, nullptr);
    EXPECT_TRUE(walk_key_path(*deepest, u"one more", true).bad_path);
    EXPECT_TRUE(deepest->children().empty());

    RegKey *half = tree.find(u"HKEY_LOCAL_MACHINE\\" + levels(256));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(walk_key_path(*half, levels(256), false).key, deepest);
    EXPECT_TRUE(walk_key_path(*half, levels(257), true).bad_path);
    EXPECT_EQ(tree.make(u"HKEY_LOCAL_MACHINE\\" + levels(513)), nullptr);
    EXPECT_TRUE(tree.remove(u"HKEY_LOCAL_MACHINE\\k"));
    EXPECT_TRUE(tree.root(u"HKEY_LOCAL_MACHINE")->children().empty());
}

TEST(RegTree, WalkFindsMakesAndSaysWhatItMade) {
    RegTree tree;
    RegKey &root = *tree.root(u"HKEY_CURRENT_USER");
    struct Case {
        const char *what;
        std::u16string_view path;
        bool make;
        bool found, created, bad_path;
    } cases[] = {
        {"missing, only looked for", u"A\\B", false, false, false, false},
        {"made", u"A\\B", true, true, true, false},
        {"there already, whatever the case", u"a\\b", true, true, false, false},
        {"found", u"a\\B", false, true, false, false},
        {"the key itself", u"", false, true, false, false},
        {"an empty part", u"a\\\\b", true, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        KeyWalk w = walk_key_path(root, c.path, c.make);
        EXPECT_EQ(w.key != nullptr, c.found);
        EXPECT_EQ(w.created, c.created);
        EXPECT_EQ(w.bad_path, c.bad_path);
    }
    EXPECT_EQ(walk_key_path(root, u"", false).key, &root);
    EXPECT_EQ(tree.find(u"HKEY_CURRENT_USER\\A\\B")->path(), u"HKEY_CURRENT_USER\\A\\B");
}

}  // namespace
}  // namespace phone
