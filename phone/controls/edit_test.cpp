// The edit control's text limit and notifications, as the platform answers them: the limit
// holds what is typed, never text the program sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phone/device/phone.h"
#include "phone/testing/dialog_host.h"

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
    for (const Case &c : {Case{kSingle, 5, 5}, Case{kSingle, 0, 0x7FFE}, Case{kSingle, 40000, 0x7FFE},
                          Case{kMulti, 0, 0xFFFF}, Case{kMulti, 40000, 40000},
                          Case{kMulti, static_cast<WPARAM>(-1), 0x7FFFFFFE}}) {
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

}  // namespace
}  // namespace phone
