// Test support: a window's expected messages as a table, compared with what the window
// manager's journal recorded. Each entry names a message and, unless its flags say
// otherwise, the wParam and lParam it carries and whether it was sent or posted:
//
//     static const ExpectedMessage kRedrawOff[] = {
//         {WM_SETREDRAW, FALSE},
//         {LB_ADDSTRING, 0, 0, kAnyLParam},  // a pointer to the text
//         {WM_ERASEBKGND, 0, 0, kOptional | kAnyWParam},
//     };
//     EXPECT_TRUE(matches_sequence(journal.of(list), kRedrawOff));
//
// Where the messages of several windows are compared in the order they came, the test gives
// the windows in a list and each entry names its window by its place there; a handle that
// a message carries (the window that loses the focus) is named the same way:
//
//     static const ExpectedMessage kFocusMoves[] = {
//         {WM_KILLFOCUS, 1, 0, kWindowWParam, 0},  // to window 0, wParam window 1
//         {WM_SETFOCUS, 0, 0, kWindowWParam, 1},
//     };
//     EXPECT_TRUE(matches_sequence(journal.entries(), kFocusMoves, std::vector<HWND>{edit, list}));
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "phone/user/journal.h"

namespace phone::testing {

enum MessageFlags : unsigned {
    kOptional = 1u << 0,   // the message may be missing here
    kAnyWParam = 1u << 1,  // its wParam is not compared
    kAnyLParam = 1u << 2,  // its lParam is not compared
    kAnyValue = kAnyWParam | kAnyLParam,
    kPosted = 1u << 3,        // it was posted (without it: sent, or dispatched from the queue)
    kWindowWParam = 1u << 4,  // its wParam is the handle of the window given at that place
    kWindowLParam = 1u << 5,  // its lParam is the handle of the window given at that place
};

struct ExpectedMessage {
    UINT message;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    unsigned flags = 0;
    std::size_t window = 0;  // with windows given: the place of the window it went to
};

// The recorded messages that are one of `messages`, in their order.
std::vector<JournalEntry> only(const std::vector<JournalEntry> &recorded, std::initializer_list<UINT> messages);

// A message's name ("WM_PAINT", "LB_ADDSTRING") or its number in hex.
std::string message_name(UINT message);

// Whether the recorded messages are the table's, in its order, each optional entry present
// or not; on a failure the message lists both sequences.
::testing::AssertionResult matches_sequence(const std::vector<JournalEntry> &recorded,
                                            std::span<const ExpectedMessage> expected);
// The same for the messages of the windows given, each entry's window and the handles its
// flags name taken from them.
::testing::AssertionResult matches_sequence(const std::vector<JournalEntry> &recorded,
                                            std::span<const ExpectedMessage> expected, std::span<const HWND> windows);

}  // namespace phone::testing
