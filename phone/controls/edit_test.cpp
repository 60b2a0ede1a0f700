// The edit control's text limit and notifications, as the platform answers them: the limit
// holds what is typed, never text the program sets. And the single-line edit's view of a
// line longer than its box: what shows depends on the caret and the text around it, not on
// how much text has scrolled out on the left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "phone/device/phone.h"
#include "phone/gdi/surface.h"
#include "phone/testing/dialog_host.h"
#include "phone/user/window_manager.h"
#include "phone/testing/host_window.h"

namespace phone {
namespace {

using testing::DialogHost;

constexpr WORD kSingle = 100, kMulti = 101;
std::vector<WORD> g_changes;  // EN_CHANGE, by control

INT_PTR CALLBACK HostProc(HWND, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) g_changes.push_back(LOWORD(wp));
    return FALSE;
}

struct EditTest : ::testing::Test {
    EditTest()
        : host(phone,
               {{u"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, kSingle, 2, 2, 100, 12},
                {u"EDIT", ES_MULTILINE | WS_TABSTOP, kMulti, 2, 20, 100, 24}},
               HostProc) {
        g_changes.clear();
    }
    ~EditTest() override { g_changes.clear(); }
    LRESULT send(WORD id, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageW(host.item(id), msg, wp, lp); }
    std::u16string text(WORD id) { return phone.text_of(host.item(id)); }
    void type(WORD id, std::u16string_view keys) {
        for (char16_t c : keys) send(id, WM_CHAR, c, 1);
    }

    Phone phone;
    DialogHost host;
};

TEST_F(EditTest, TheLimitIsThirtyThousandUntilSetAndFollowsTheDevicesBounds) {
    EXPECT_EQ(send(kSingle, EM_GETLIMITTEXT), 30000);
    EXPECT_EQ(send(kMulti, EM_GETLIMITTEXT), 30000);
    struct Case {
        int id;
        WPARAM asked;
        LRESULT limit;
    };
    // 0 asks for the device's defaults; a larger limit is cut to the largest there is.
    for (const Case &c :
         {Case{kSingle, 5, 5}, Case{kSingle, 0, 0x7FFE}, Case{kSingle, 40000, 0x7FFE}, Case{kMulti, 0, 0xFFFF},
          Case{kMulti, 40000, 40000}, Case{kMulti, static_cast<WPARAM>(-1), 0x7FFFFFFE}}) {
        send(c.id, EM_LIMITTEXT, c.asked);
        EXPECT_EQ(send(c.id, EM_GETLIMITTEXT), c.limit) << c.id << " asked " << c.asked;
    }
}

TEST_F(EditTest, TheLimitStopsTypingButNotTextTheProgramSets) {
    send(kSingle, EM_LIMITTEXT, 5);
    EXPECT_TRUE(SetWindowTextW(host.item(kSingle), u"Wake up now"));
    EXPECT_EQ(text(kSingle), u"Wake up now") << "set text is kept whole";
    EXPECT_EQ(send(kSingle, WM_GETTEXTLENGTH), 11);
    // Over the limit already: typing adds nothing, deleting still works.
    send(kSingle, EM_SETSEL, 11, 11);
    type(kSingle, u"!");
    EXPECT_EQ(text(kSingle), u"Wake up now");
    type(kSingle, u"\b");
    EXPECT_EQ(text(kSingle), u"Wake up no");

    SetWindowTextW(host.item(kSingle), u"ab");
    send(kSingle, EM_SETSEL, 2, 2);
    type(kSingle, u"cdefgh");
    EXPECT_EQ(text(kSingle), u"abcde");
    send(kSingle, EM_SETSEL, 1, 3);
    send(kSingle, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"XYZ"));
    EXPECT_EQ(text(kSingle), u"aXYde") << "a replacement fits in what the selection frees";
}

TEST_F(EditTest, SetTextTellsTheParentOfAChangeInASingleLineEditOnly) {
    SetWindowTextW(host.item(kSingle), u"Gym");
    SetWindowTextW(host.item(kMulti), u"Notes");
    EXPECT_EQ(g_changes, std::vector<WORD>{kSingle});
    type(kMulti, u"x");
    EXPECT_EQ(g_changes, (std::vector<WORD>{kSingle, kMulti})) << "typing is a change in both";
}

// ---------------------------------------------------------------- a long line's view

constexpr RECT kEditRect{5, 5, 85, 25};

// A window with one bordered single-line edit, which has the focus.
int EditMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    HWND top = testing::create_host_window(
        inst,
        {.class_name = u"EditHost", .height = 40, .background = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG)});
    HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, kEditRect.left,
                                kEditRect.top, kEditRect.right - kEditRect.left, kEditRect.bottom - kEditRect.top, top,
                                NULL, inst, NULL);
    SetFocus(edit);
    return testing::run_message_loop();
}

using Input = std::function<void(Phone &)>;
Input typed(std::u16string text) {
    return [text](Phone &p) { p.type(text); };
}
Input pressed(BYTE vk) {
    return [vk](Phone &p) { p.press(vk); };
}
std::u16string xs(std::size_t n) { return std::u16string(n, u'x'); }

// The edit's pixels after the inputs.
std::vector<COLORREF> edit_after(const std::vector<Input> &inputs) {
    Phone phone;
    phone.add_program({"edit", &EditMain});
    phone.launch("edit");
    phone.run();
    for (const Input &in : inputs) in(phone);
    cairo_surface_t *s = phone.window(phone.find_window(u"EditHost"))->surface;
    std::vector<COLORREF> out;
    for (int y = kEditRect.top; y < kEditRect.bottom; ++y)
        for (int x = kEditRect.left; x < kEditRect.right; ++x) out.push_back(surface_pixel(s, x, y));
    phone.kernel().power_off(100);
    return out;
}

TEST(EditView, ALongLineShowsWhatIsAroundTheCaretHoweverMuchScrolledOut) {
    struct Case {
        const char *name;
        std::vector<Input> inputs, same_as;
    };
    const Case cases[] = {
        {"typing on", {typed(xs(600) + u"tail")}, {typed(xs(90) + u"tail")}},
        {"back scrolls back", {typed(xs(400) + u"abc"), typed(u"\b\b\b")}, {typed(xs(60))}},
        {"home shows the start",
         {typed(u"head" + xs(400)), pressed(VK_HOME)},
         {typed(u"head" + xs(40)), pressed(VK_HOME)}},
        {"end after home", {typed(xs(400) + u"tail"), pressed(VK_HOME), pressed(VK_END)}, {typed(xs(90) + u"tail")}},
    };
    for (const Case &c : cases) EXPECT_EQ(edit_after(c.inputs), edit_after(c.same_as)) << c.name;
}

TEST(EditView, TheCaretStaysInTheBoxAtTheEndOfALongLine) {
    const std::vector<COLORREF> px = edit_after({typed(xs(300))});
    const int w = kEditRect.right - kEditRect.left, h = kEditRect.bottom - kEditRect.top;
    // The caret is a black column as high as a line of text, in the right part of the box
    // (inside its border), where no letter x has so long a stroke.
    int caret_column = -1;
    for (int x = w / 2; x < w - 1; ++x) {
        int run = 0, longest = 0;
        for (int y = 1; y < h - 1; ++y) {
            run = px[static_cast<std::size_t>(y * w + x)] == RGB(0, 0, 0) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= 10) caret_column = x;
    }
    EXPECT_GT(caret_column, w * 3 / 4) << "the caret is near the right edge";
    EXPECT_LT(caret_column, w - 1) << "and inside the border";
}

}  // namespace
}  // namespace phone
