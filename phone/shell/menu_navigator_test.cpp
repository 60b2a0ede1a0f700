// The soft-key menu's keys, without windows: numbers, sub-menus, Back, grayed items.
#include "phone/shell/menu_navigator.h"

#include <gtest/gtest.h>

#include <tpcshell.h>

#include "phone/testing/case_name.h"

namespace {

using phone::MenuItem;
using phone::MenuNavigator;
using Kind = MenuNavigator::Outcome::Kind;

MenuItem command(const char16_t *text, UINT id, std::uint32_t flags = 0) {
    MenuItem m;
    m.text = text;
    m.id = id;
    m.flags = flags;
    return m;
}

MenuItem separator() {
    MenuItem m;
    m.separator = true;
    return m;
}

MenuItem popup(const char16_t *text, std::vector<MenuItem> children) {
    MenuItem m;
    m.text = text;
    m.popup = true;
    m.children = std::move(children);
    return m;
}

// The alarm screen's menu, with a grayed item.
MenuItem alarm_menu() {
    return popup(
        u"Menu",
        {command(u"All Alarms Off", 40026), command(u"All Alarms On", 40027),
         popup(u"Settings", {command(u"Sounds", 40025), command(u"Date and Time", 40028), command(u"About", 40045)}),
         command(u"Grayed", 40050, MF_GRAYED), separator(), command(u"Cancel", 40022)});
}

TEST(MenuNavigator, NumbersSkipSeparatorsAndStopAtNine) {
    std::vector<MenuItem> items;
    for (int i = 0; i < 11; ++i) {
        items.push_back(command(u"x", 100 + i));
        if (i == 2) items.push_back(separator());
    }
    EXPECT_EQ(MenuNavigator::number_of(items, 0), 1);
    EXPECT_EQ(MenuNavigator::number_of(items, 2), 3);
    EXPECT_EQ(MenuNavigator::number_of(items, 3), 0) << "the separator";
    EXPECT_EQ(MenuNavigator::number_of(items, 4), 4);
    EXPECT_EQ(MenuNavigator::number_of(items, 9), 9);
    EXPECT_EQ(MenuNavigator::number_of(items, 10), 0) << "the tenth item has no number";
}

TEST(MenuNavigator, UpAndDownWrapOverSeparators) {
    MenuNavigator nav(alarm_menu());
    EXPECT_EQ(nav.selected(0), 0);
    EXPECT_EQ(nav.key(VK_UP).kind, Kind::Moved);
    EXPECT_EQ(nav.selected(0), 5) << "up from the first goes round to Cancel";
    EXPECT_EQ(nav.key(VK_UP).kind, Kind::Moved);
    EXPECT_EQ(nav.selected(0), 3) << "over the separator";
    nav.key(VK_DOWN);
    nav.key(VK_DOWN);
    EXPECT_EQ(nav.selected(0), 0) << "down from Cancel goes round to the first";
}

struct KeysCase {
    const char *what;
    std::vector<BYTE> keys;
    Kind last;
    UINT command;
    std::size_t depth;  // levels open after the keys
};

void PrintTo(const KeysCase &c, std::ostream *os) { *os << c.what; }

class MenuKeys : public testing::TestWithParam<KeysCase> {};

TEST_P(MenuKeys, EndAsTheyShould) {
    const KeysCase &c = GetParam();
    MenuNavigator nav(alarm_menu());
    MenuNavigator::Outcome o;
    for (BYTE k : c.keys) o = nav.key(k);
    EXPECT_EQ(o.kind, c.last);
    if (c.last == Kind::Chosen) {
        EXPECT_EQ(o.command, c.command);
    }
    EXPECT_EQ(nav.depth(), c.depth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeys,
    testing::Values(KeysCase{"action chooses the selected item", {VK_TACTION}, Kind::Chosen, 40026, 1},
                    KeysCase{"a digit chooses its item", {'2'}, Kind::Chosen, 40027, 1},
                    KeysCase{"the number after a separator", {'5'}, Kind::Chosen, 40022, 1},
                    KeysCase{"a digit opens a sub-menu", {'3'}, Kind::Moved, 0, 2},
                    KeysCase{"a digit inside a sub-menu", {'3', '3'}, Kind::Chosen, 40045, 2},
                    KeysCase{"right opens a sub-menu", {VK_DOWN, VK_DOWN, VK_RIGHT}, Kind::Moved, 0, 2},
                    KeysCase{"right on a command does nothing", {VK_RIGHT}, Kind::Nothing, 0, 1},
                    KeysCase{"action opens a sub-menu", {VK_DOWN, VK_DOWN, VK_TACTION}, Kind::Moved, 0, 2},
                    KeysCase{"down then action in a sub-menu", {'3', VK_DOWN, VK_TACTION}, Kind::Chosen, 40028, 2},
                    KeysCase{"left leaves a sub-menu", {'3', VK_LEFT}, Kind::Moved, 0, 1},
                    KeysCase{"back leaves a sub-menu", {'3', VK_TBACK}, Kind::Moved, 0, 1},
                    KeysCase{"left on the first level does nothing", {VK_LEFT}, Kind::Nothing, 0, 1},
                    KeysCase{"back on the first level closes", {VK_TBACK}, Kind::Closed, 0, 1},
                    KeysCase{
                        "the sub-menu keeps its place in the parent", {'3', VK_LEFT, VK_TACTION}, Kind::Moved, 0, 2},
                    KeysCase{"a grayed item is selected but not chosen", {'4'}, Kind::Moved, 0, 1},
                    KeysCase{"action on a grayed item", {'4', VK_TACTION}, Kind::Nothing, 0, 1},
                    KeysCase{"a number with no item", {'9'}, Kind::Nothing, 0, 1},
                    KeysCase{"0 has no item", {'0'}, Kind::Nothing, 0, 1}),
    phone::testing::CaseNamer<&KeysCase::what>{});

TEST(MenuNavigator, AnEmptyPopupSelectsNothingAndCloses) {
    MenuNavigator nav(popup(u"Empty", {}));
    EXPECT_EQ(nav.selected(0), -1);
    EXPECT_EQ(nav.key(VK_DOWN).kind, Kind::Nothing);
    EXPECT_EQ(nav.key(VK_TACTION).kind, Kind::Nothing);
    EXPECT_EQ(nav.key(VK_TBACK).kind, Kind::Closed);
}

}  // namespace
