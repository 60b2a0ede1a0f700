#include "phone/testing/message_sequence.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

namespace phone::testing {

namespace {

// A handle named by its place among the windows given; null for a place beyond them.
HWND window_at(std::span<const HWND> windows, std::size_t place) {
    return place < windows.size() ? windows[place] : nullptr;
}

bool same_value(unsigned long long got, unsigned long long want, unsigned flags, unsigned any, unsigned window,
                std::span<const HWND> windows) {
    if (flags & any) return true;
    if (flags & window) return got == reinterpret_cast<std::uintptr_t>(window_at(windows, want));
    return got == want;
}

bool same(const JournalEntry &got, const ExpectedMessage &want, std::span<const HWND> windows) {
    return got.message == want.message &&
           same_value(got.wparam, want.wparam, want.flags, kAnyWParam, kWindowWParam, windows) &&
           same_value(static_cast<unsigned long long>(got.lparam), static_cast<unsigned long long>(want.lparam),
                      want.flags, kAnyLParam, kWindowLParam, windows) &&
           got.posted == ((want.flags & kPosted) != 0) &&
           (windows.empty() || got.hwnd == window_at(windows, want.window));
}

std::string hex(unsigned long long v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", v);
    return text;
}

// A window by its place among those given, or its handle.
std::string window_name(HWND h, std::span<const HWND> windows) {
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i] == h) return "window " + std::to_string(i);
    return hex(reinterpret_cast<std::uintptr_t>(h));
}

std::string describe(const JournalEntry &e, std::span<const HWND> windows) {
    return (windows.empty() ? "" : window_name(e.hwnd, windows) + ": ") + message_name(e.message) + "(" +
           hex(e.wparam) + ", " + hex(static_cast<unsigned long long>(e.lparam)) + ")" + (e.posted ? " posted" : "");
}

std::string describe_value(unsigned long long v, unsigned flags, unsigned any, unsigned window) {
    if (flags & any) return "any";
    if (flags & window) return "window " + std::to_string(v);
    return hex(v);
}

std::string describe(const ExpectedMessage &e, std::span<const HWND> windows) {
    std::string out = (windows.empty() ? "" : "window " + std::to_string(e.window) + ": ") + message_name(e.message) +
                      "(" + describe_value(e.wparam, e.flags, kAnyWParam, kWindowWParam) + ", " +
                      describe_value(static_cast<unsigned long long>(e.lparam), e.flags, kAnyLParam, kWindowLParam) +
                      ")";
    if (e.flags & kPosted) out += " posted";
    if (e.flags & kOptional) out += " optional";
    return out;
}

}  // namespace

std::vector<JournalEntry> only(const std::vector<JournalEntry> &recorded, std::initializer_list<UINT> messages) {
    std::vector<JournalEntry> out;
    for (const JournalEntry &e : recorded)
        if (std::find(messages.begin(), messages.end(), e.message) != messages.end()) out.push_back(e);
    return out;
}

std::string message_name(UINT message) {
    static const std::map<UINT, const char *> names = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETREDRAW, "WM_SETREDRAW"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
        {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_WININICHANGE, "WM_WININICHANGE"},
        {WM_SETFONT, "WM_SETFONT"},
        {WM_GETFONT, "WM_GETFONT"},
        {WM_NOTIFY, "WM_NOTIFY"},
        {WM_GETDLGCODE, "WM_GETDLGCODE"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_CTLCOLORLISTBOX, "WM_CTLCOLORLISTBOX"},
        {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
        {WM_CTLCOLOREDIT, "WM_CTLCOLOREDIT"},
        {LB_ADDSTRING, "LB_ADDSTRING"},
        {LB_INSERTSTRING, "LB_INSERTSTRING"},
        {LB_DELETESTRING, "LB_DELETESTRING"},
        {LB_RESETCONTENT, "LB_RESETCONTENT"},
        {LB_SETSEL, "LB_SETSEL"},
        {LB_SETCURSEL, "LB_SETCURSEL"},
        {LB_GETSEL, "LB_GETSEL"},
        {LB_GETCURSEL, "LB_GETCURSEL"},
        {LB_GETCOUNT, "LB_GETCOUNT"},
        {LB_GETTEXT, "LB_GETTEXT"},
        {EM_SETSEL, "EM_SETSEL"},
    };
    auto it = names.find(message);
    return it != names.end() ? it->second : hex(message);
}

::testing::AssertionResult matches_sequence(const std::vector<JournalEntry> &recorded,
                                            std::span<const ExpectedMessage> expected) {
    return matches_sequence(recorded, expected, {});
}

::testing::AssertionResult matches_sequence(const std::vector<JournalEntry> &recorded,
                                            std::span<const ExpectedMessage> expected, std::span<const HWND> windows) {
    // fits[i][j]: the table from entry i on matches what was recorded from message j on.
    const std::size_t n = expected.size(), m = recorded.size();
    std::vector<std::vector<char>> fits(n + 1, std::vector<char>(m + 1, 0));
    for (std::size_t i = n + 1; i-- > 0;)
        for (std::size_t j = m + 1; j-- > 0;) {
            if (i == n) {
                fits[i][j] = j == m;
                continue;
            }
            bool skip = (expected[i].flags & kOptional) && fits[i + 1][j];
            bool take = j < m && same(recorded[j], expected[i], windows) && fits[i + 1][j + 1];
            fits[i][j] = skip || take;
        }
    if (fits[0][0]) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "the messages recorded:\n";
    for (const JournalEntry &e : recorded) failure << "  " << describe(e, windows) << "\n";
    failure << "are not the table's:\n";
    for (const ExpectedMessage &e : expected) failure << "  " << describe(e, windows) << "\n";
    return failure;
}

}  // namespace phone::testing
