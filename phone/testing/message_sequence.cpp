#include "phone/testing/message_sequence.h"

#include <cstdio>
#include <map>

namespace phone::testing {

namespace {

bool same(const JournalEntry &got, const ExpectedMessage &want) {
    return got.message == want.message && ((want.flags & kAnyWParam) || got.wparam == want.wparam) &&
           ((want.flags & kAnyLParam) || got.lparam == want.lparam) && got.posted == ((want.flags & kPosted) != 0);
}

std::string hex(unsigned long long v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", v);
    return text;
}

std::string describe(const JournalEntry &e) {
    return message_name(e.message) + "(" + hex(e.wparam) + ", " + hex(static_cast<unsigned long long>(e.lparam)) + ")" +
           (e.posted ? " posted" : "");
}

std::string describe(const ExpectedMessage &e) {
    std::string out = message_name(e.message) + "(" + ((e.flags & kAnyWParam) ? "any" : hex(e.wparam)) + ", " +
                      ((e.flags & kAnyLParam) ? "any" : hex(static_cast<unsigned long long>(e.lparam))) + ")";
    if (e.flags & kPosted) out += " posted";
    if (e.flags & kOptional) out += " optional";
    return out;
}

}  // namespace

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
    };
    auto it = names.find(message);
    return it != names.end() ? it->second : hex(message);
}

::testing::AssertionResult matches_sequence(const std::vector<JournalEntry> &recorded,
                                            std::span<const ExpectedMessage> expected) {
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
            bool take = j < m && same(recorded[j], expected[i]) && fits[i + 1][j + 1];
            fits[i][j] = skip || take;
        }
    if (fits[0][0]) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "the messages recorded:\n";
    for (const JournalEntry &e : recorded) failure << "  " << describe(e) << "\n";
    failure << "are not the table's:\n";
    for (const ExpectedMessage &e : expected) failure << "  " << describe(e) << "\n";
    return failure;
}

}  // namespace phone::testing
