// Buttons as the platform answers them: what each kind asks of the dialog, which kinds
// keep a check state, BM_CLICK, and the automatic radio group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phone/device/phone.h"
#include "phone/testing/dialog_host.h"

namespace phone {
namespace {

using testing::DialogHost;

enum : WORD {
    kPush = 100,
    kDefault,
    kCheck,
    kAutoCheck,
    kThree,
    kAutoThree,
    kRadio,
    kOwner,
    kRadioA,
    kRadioB,
    kRadioC,
    kOther
};

std::vector<WORD> g_clicked;

INT_PTR CALLBACK HostProc(HWND, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) g_clicked.push_back(LOWORD(wp));
    if (msg == WM_DRAWITEM) return TRUE;
    return FALSE;
}

struct ButtonTest : ::testing::Test {
    ButtonTest()
        : host(phone,
               {{u"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, kPush, 2, 2, 50, 10},
                {u"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, kDefault, 2, 14, 50, 10},
                {u"BUTTON", BS_CHECKBOX | WS_TABSTOP, kCheck, 2, 26, 50, 10},
                {u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, kAutoCheck, 2, 38, 50, 10},
                {u"BUTTON", BS_3STATE | WS_TABSTOP, kThree, 2, 50, 50, 10},
                {u"BUTTON", BS_AUTO3STATE | WS_TABSTOP, kAutoThree, 2, 62, 50, 10},
                {u"BUTTON", BS_RADIOBUTTON | WS_TABSTOP, kRadio, 2, 74, 50, 10},
                {u"BUTTON", BS_OWNERDRAW | WS_TABSTOP, kOwner, 2, 86, 50, 10},
                {u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, kRadioA, 60, 2, 50, 10},
                {u"BUTTON", BS_AUTORADIOBUTTON, kRadioB, 60, 14, 50, 10},
                {u"BUTTON", BS_AUTORADIOBUTTON, kRadioC, 60, 26, 50, 10},
                {u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, kOther, 60, 38, 50, 10}},
               HostProc) {
        g_clicked.clear();
    }
    ~ButtonTest() override { g_clicked.clear(); }
    LRESULT send(WORD id, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageW(host.item(id), msg, wp, lp); }

    Phone phone;
    DialogHost host;
};

TEST_F(ButtonTest, EachKindAsksTheDialogForWhatItIsAndOnlyCheckableKindsKeepAState) {
    struct Case {
        WORD id;
        LRESULT dlgcode;
        bool keeps_check;
    };
    const Case cases[] = {
        {kPush, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, false},
        {kDefault, DLGC_BUTTON | DLGC_DEFPUSHBUTTON, false},
        {kCheck, DLGC_BUTTON, true},
        {kAutoCheck, DLGC_BUTTON, true},
        {kThree, DLGC_BUTTON, true},
        {kAutoThree, DLGC_BUTTON, true},
        {kRadio, DLGC_BUTTON | DLGC_RADIOBUTTON, true},
        {kOwner, DLGC_BUTTON, false},
        {kRadioA, DLGC_BUTTON | DLGC_RADIOBUTTON, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(send(c.id, WM_GETDLGCODE), c.dlgcode) << "button " << c.id;
        send(c.id, BM_SETCHECK, BST_CHECKED);
        EXPECT_EQ(send(c.id, BM_GETCHECK), c.keeps_check ? BST_CHECKED : BST_UNCHECKED) << "button " << c.id;
    }
}

TEST_F(ButtonTest, AClickTakesTheFocusFirstAndNotifiesOnce) {
    struct Case {
        WORD id;
        LRESULT check_after;  // BM_GETCHECK after one click from unchecked
    };
    const Case cases[] = {{kPush, BST_UNCHECKED},    {kCheck, BST_UNCHECKED}, {kAutoCheck, BST_CHECKED},
                          {kAutoThree, BST_CHECKED}, {kRadioB, BST_CHECKED},  {kOwner, BST_UNCHECKED}};
    for (const Case &c : cases) {
        g_clicked.clear();
        send(c.id, BM_CLICK);
        EXPECT_EQ(phone.focus(), host.item(c.id)) << "button " << c.id;
        EXPECT_EQ(send(c.id, BM_GETSTATE) & BST_FOCUS, BST_FOCUS) << "button " << c.id;
        EXPECT_EQ(send(c.id, BM_GETCHECK), c.check_after) << "button " << c.id;
        EXPECT_EQ(g_clicked, std::vector<WORD>{c.id});
    }
}

TEST_F(ButtonTest, ChoosingAnAutomaticRadioButtonClearsTheOthersOfItsGroupOnly) {
    send(kRadioA, BM_SETCHECK, BST_CHECKED);
    send(kOther, BM_SETCHECK, BST_CHECKED);
    send(kRadioC, BM_CLICK);
    EXPECT_EQ(send(kRadioA, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(send(kRadioB, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(send(kRadioC, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(send(kOther, BM_GETCHECK), BST_CHECKED) << "the next group is left alone";
    send(kRadioA, BM_CLICK);
    EXPECT_EQ(send(kRadioC, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(send(kRadioA, BM_GETCHECK), BST_CHECKED);
}

}  // namespace
}  // namespace phone
