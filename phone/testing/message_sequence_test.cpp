// The expected-message tables: what each flag lets through, and what a failure says.
#include "phone/testing/message_sequence.h"

#include <gtest/gtest.h>

#include <vector>

namespace phone::testing {
namespace {

HWND const kWindow = reinterpret_cast<HWND>(0x10);

JournalEntry sent(UINT message, WPARAM wp = 0, LPARAM lp = 0) { return JournalEntry{kWindow, message, wp, lp, false}; }
JournalEntry posted(UINT message, WPARAM wp = 0, LPARAM lp = 0) { return JournalEntry{kWindow, message, wp, lp, true}; }

TEST(MessageSequence, MatchesTheMessagesTheirValuesAndHowTheyCame) {
    static const ExpectedMessage kTable[] = {{WM_SETREDRAW, FALSE}, {WM_COMMAND, 7, 0, kPosted}, {WM_PAINT}};
    EXPECT_TRUE(matches_sequence({sent(WM_SETREDRAW, FALSE), posted(WM_COMMAND, 7), sent(WM_PAINT)}, kTable));
    EXPECT_FALSE(matches_sequence({sent(WM_SETREDRAW, TRUE), posted(WM_COMMAND, 7), sent(WM_PAINT)}, kTable))
        << "another wParam";
    EXPECT_FALSE(matches_sequence({sent(WM_SETREDRAW, FALSE), posted(WM_COMMAND, 7, 1), sent(WM_PAINT)}, kTable))
        << "another lParam";
    EXPECT_FALSE(matches_sequence({sent(WM_SETREDRAW, FALSE), sent(WM_COMMAND, 7), sent(WM_PAINT)}, kTable))
        << "sent, not posted";
    EXPECT_FALSE(matches_sequence({posted(WM_SETREDRAW, FALSE), posted(WM_COMMAND, 7), sent(WM_PAINT)}, kTable))
        << "posted, not sent";
    EXPECT_FALSE(matches_sequence({sent(WM_SETREDRAW, FALSE), sent(WM_PAINT), posted(WM_COMMAND, 7)}, kTable))
        << "another order";
    EXPECT_FALSE(matches_sequence({sent(WM_SETREDRAW, FALSE), posted(WM_COMMAND, 7)}, kTable)) << "one missing";
    EXPECT_FALSE(
        matches_sequence({sent(WM_SETREDRAW, FALSE), posted(WM_COMMAND, 7), sent(WM_PAINT), sent(WM_PAINT)}, kTable))
        << "one more";
}

TEST(MessageSequence, AnyValueLetsEveryValueThrough) {
    static const ExpectedMessage kTable[] = {{LB_ADDSTRING, 0, 0, kAnyLParam}, {WM_SETTEXT, 0, 0, kAnyValue}};
    EXPECT_TRUE(matches_sequence({sent(LB_ADDSTRING, 0, 1234), sent(WM_SETTEXT, 5, 6)}, kTable));
    EXPECT_FALSE(matches_sequence({sent(LB_ADDSTRING, 1, 1234), sent(WM_SETTEXT, 5, 6)}, kTable))
        << "only the lParam is any";
}

TEST(MessageSequence, AnOptionalEntryMayBeThereOrNot) {
    static const ExpectedMessage kTable[] = {{WM_PAINT, 0, 0, kOptional}, {WM_PAINT}, {WM_TIMER, 0, 0, kOptional}};
    EXPECT_TRUE(matches_sequence({sent(WM_PAINT)}, kTable)) << "the one paint is the one that must be";
    EXPECT_TRUE(matches_sequence({sent(WM_PAINT), sent(WM_PAINT)}, kTable));
    EXPECT_TRUE(matches_sequence({sent(WM_PAINT), sent(WM_TIMER)}, kTable));
    EXPECT_FALSE(matches_sequence({}, kTable)) << "the paint that must be";
    EXPECT_FALSE(matches_sequence({sent(WM_PAINT), sent(WM_PAINT), sent(WM_PAINT)}, kTable));
}

TEST(MessageSequence, AFailureListsBothSequencesByName) {
    static const ExpectedMessage kTable[] = {{WM_SETREDRAW, TRUE}, {LB_ADDSTRING, 0, 0, kAnyLParam | kOptional}};
    ::testing::AssertionResult r = matches_sequence({sent(WM_SETREDRAW, FALSE), posted(0x7777)}, kTable);
    ASSERT_FALSE(r);
    const std::string said = r.message();
    for (const char *part : {"WM_SETREDRAW(0x0, 0x0)", "0x7777(0x0, 0x0) posted", "WM_SETREDRAW(0x1, 0x0)",
                             "LB_ADDSTRING(0x0, any) optional"})
        EXPECT_NE(said.find(part), std::string::npos) << part << " in\n" << said;
}

TEST(MessageSequence, WindowsGivenNameWhereEachMessageWentAndTheHandlesItCarries) {
    HWND const other = reinterpret_cast<HWND>(0x20);
    const std::vector<HWND> windows{kWindow, other};
    static const ExpectedMessage kTable[] = {{WM_KILLFOCUS, 1, 0, kWindowWParam, 0},
                                             {WM_SETFOCUS, 0, 0, kWindowWParam, 1},
                                             {WM_ACTIVATE, WA_ACTIVE, 0, kWindowLParam, 1}};
    auto to = [](HWND h, UINT message, WPARAM wp, LPARAM lp) { return JournalEntry{h, message, wp, lp, false}; };
    const auto as_wparam = [](HWND h) { return reinterpret_cast<WPARAM>(h); };
    const auto as_lparam = [](HWND h) { return reinterpret_cast<LPARAM>(h); };
    EXPECT_TRUE(
        matches_sequence({to(kWindow, WM_KILLFOCUS, as_wparam(other), 0), to(other, WM_SETFOCUS, as_wparam(kWindow), 0),
                          to(other, WM_ACTIVATE, WA_ACTIVE, as_lparam(kWindow))},
                         kTable, windows));
    EXPECT_FALSE(
        matches_sequence({to(other, WM_KILLFOCUS, as_wparam(other), 0), to(other, WM_SETFOCUS, as_wparam(kWindow), 0),
                          to(other, WM_ACTIVATE, WA_ACTIVE, as_lparam(kWindow))},
                         kTable, windows))
        << "another window";
    EXPECT_FALSE(matches_sequence(
        {to(kWindow, WM_KILLFOCUS, as_wparam(kWindow), 0), to(other, WM_SETFOCUS, as_wparam(kWindow), 0),
         to(other, WM_ACTIVATE, WA_ACTIVE, as_lparam(kWindow))},
        kTable, windows))
        << "another handle in the wParam";
    EXPECT_FALSE(matches_sequence({to(kWindow, WM_KILLFOCUS, as_wparam(other), 0),
                                   to(other, WM_SETFOCUS, as_wparam(kWindow), 0), to(other, WM_ACTIVATE, WA_ACTIVE, 0)},
                                  kTable, windows))
        << "no handle in the lParam";
    ::testing::AssertionResult r = matches_sequence({to(other, WM_PAINT, 0, 0)}, kTable, windows);
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("window 1: WM_PAINT(0x0, 0x0)"), std::string::npos) << r.message();
    EXPECT_NE(std::string(r.message()).find("window 0: WM_KILLFOCUS(window 1, 0x0)"), std::string::npos) << r.message();
}

}  // namespace
}  // namespace phone::testing
