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
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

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
    kPosted = 1u << 3,  // it was posted (without it: sent, or dispatched from the queue)
};

struct ExpectedMessage {
    UINT message;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    unsigned flags = 0;
};

// A message's name ("WM_PAINT", "LB_ADDSTRING") or its number in hex.
std::string message_name(UINT message);

// Whether the recorded messages are the table's, in its order, each optional entry present
// or not; on a failure the message lists both sequences.
::testing::AssertionResult matches_sequence(const std::vector<JournalEntry> &recorded,
                                            std::span<const ExpectedMessage> expected);

}  // namespace phone::testing
