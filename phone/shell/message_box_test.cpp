// MessageBoxW on the phone: a full-screen box with the caption, the text and the buttons
// on the soft keys, answered by the soft keys, Back and the action key.
#include <gtest/gtest.h>

#include <windows.h>
#include <tpcshell.h>

#include "phone/device/phone.h"
#include "phone/shell/shell.h"
#include "phone/testing/log_capture.h"
#include "phone/user/window_manager.h"
#include "phone/testing/host_window.h"

namespace {

using phone::testing::LogCapture;

UINT g_type;

// Shows one box over a window of its own, or over none with the command line "alone", and
// ends with the box's answer.
int BoxMain(HINSTANCE inst, HINSTANCE, LPWSTR cmdline, int) {
    HWND owner = nullptr;
    if (std::u16string(cmdline) != u"alone")
        owner = phone::testing::create_host_window(inst,
                                                   {.class_name = u"BoxOwner", .style = WS_VISIBLE, .title = u"owner"});
    int answer = MessageBoxW(owner, u"The alarms were saved.", u"Velun Alarms", g_type);
    if (owner) DestroyWindow(owner);
    return answer;
}

struct MessageBoxTest : ::testing::Test {
    phone::Phone phone;
    LogCapture log{phone.kernel()};
    MessageBoxTest() { phone.add_program({"box", &BoxMain}); }
    phone::Process *show(UINT type, std::u16string cmdline = u"") {
        g_type = type;
        return phone.launch("box", std::move(cmdline));
    }
    HWND box() { return phone.foreground(); }
};

TEST_F(MessageBoxTest, IsAFullScreenDialogWithTheCaptionTheTextAndItsSoftKeys) {
    phone::Process *p = show(MB_OK | MB_ICONEXCLAMATION);
    ASSERT_TRUE(p->running) << "the box waits for an answer";
    HWND owner = phone.find_window(u"BoxOwner");
    ASSERT_NE(box(), owner);
    EXPECT_EQ(phone.class_of(box()), u"#32770");
    EXPECT_EQ(phone.text_of(box()), u"Velun Alarms");
    EXPECT_EQ(GetWindow(box(), GW_OWNER), owner);
    EXPECT_FALSE(IsWindowEnabled(owner)) << "modal over its owner";
    RECT rc, work = phone.windows().work_area();
    GetWindowRect(box(), &rc);
    EXPECT_TRUE(EqualRect(&rc, &work));

    HWND text = GetWindow(box(), GW_CHILD);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(phone.text_of(text), u"The alarms were saved.");
    RECT text_rc;
    GetWindowRect(text, &text_rc);
    EXPECT_GT(text_rc.left - rc.left, 20) << "the icon stands before the text";

    phone::Shell::SoftKeys keys = phone.shell().soft_keys();
    EXPECT_EQ(keys.left, u"OK");
    EXPECT_TRUE(keys.left_enabled);
    EXPECT_EQ(keys.right, u"");

    auto shown = log.of("message-box");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].str("program"), "box");
    EXPECT_EQ(shown[0].str("caption"), "Velun Alarms");
    EXPECT_EQ(shown[0].str("text"), "The alarms were saved.");
    EXPECT_EQ(shown[0].num("type"), MB_OK | MB_ICONEXCLAMATION);

    phone.press(VK_TSOFT1);
    EXPECT_EQ(phone.exit_code(p), IDOK);
    EXPECT_EQ(log.of("exit").back().num("gdi"), 0);
}

TEST_F(MessageBoxTest, AnswersWithTheSoftKeysBackAndTheActionKey) {
    struct Case {
        const char *what;
        UINT type;
        BYTE key;
        int answer;
    } cases[] = {
        {"OK by its soft key", MB_OK, VK_TSOFT1, IDOK},
        {"Back with one soft key is OK", MB_OK | MB_ICONHAND, VK_TBACK, IDOK},
        {"the action key is OK", MB_OK, VK_RETURN, IDOK},
        {"OK of OK and Cancel", MB_OKCANCEL, VK_TSOFT1, IDOK},
        {"Cancel of OK and Cancel", MB_OKCANCEL, VK_TSOFT2, IDCANCEL},
        {"Back with two soft keys is the right one", MB_OKCANCEL, VK_TBACK, IDCANCEL},
        {"Retry", MB_RETRYCANCEL | MB_ICONQUESTION, VK_TSOFT1, IDRETRY},
        {"Back of Retry and Cancel", MB_RETRYCANCEL, VK_TBACK, IDCANCEL},
        {"Yes", MB_YESNO, VK_TSOFT1, IDYES},
        {"No", MB_YESNO, VK_TSOFT2, IDNO},
        {"Back of Yes and No is No", MB_YESNO, VK_TBACK, IDNO},
        {"the action key takes the default button", MB_YESNO, VK_RETURN, IDYES},
        {"the second default button", MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        phone::Process *p = show(c.type);
        ASSERT_TRUE(p->running);
        phone.press(c.key);
        EXPECT_EQ(phone.exit_code(p), c.answer);
        EXPECT_EQ(phone.windows_of(p->pid), 0u);
    }
}

TEST_F(MessageBoxTest, WithoutAnOwnerItStandsAlone) {
    phone::Process *p = show(MB_OKCANCEL, u"alone");
    ASSERT_TRUE(p->running);
    EXPECT_EQ(GetWindow(box(), GW_OWNER), nullptr);
    EXPECT_EQ(phone.text_of(box()), u"Velun Alarms");
    phone.press(VK_TSOFT2);
    EXPECT_EQ(phone.exit_code(p), IDCANCEL);
}

TEST_F(MessageBoxTest, AButtonSetTheSmartphoneHasNotFailsAtOnce) {
    for (UINT type : {static_cast<UINT>(MB_ABORTRETRYIGNORE), static_cast<UINT>(MB_YESNOCANCEL)}) {
        SCOPED_TRACE(type);
        phone::Process *p = show(type);
        EXPECT_EQ(phone.exit_code(p), 0) << "MessageBoxW gives 0, its failure";
        EXPECT_TRUE(log.of("message-box").empty());
    }
}

// A box whose text cannot be shown is no box: MessageBoxW fails without showing it.
TEST(MessageBoxFault, WithoutItsTextControlTheBoxFailsAndLeavesNothing) {
    phone::Config config;
    config.faults.insert("CreateWindowExW:STATIC");
    phone::Phone phone(config);
    LogCapture log(phone.kernel());
    phone.add_program({"box", &BoxMain});
    g_type = MB_OK;
    phone::Process *p = phone.launch("box");
    EXPECT_EQ(phone.exit_code(p), 0) << "MessageBoxW gives 0, its failure";
    EXPECT_EQ(log.of("message-box").size(), 1u);
    EXPECT_EQ(log.of("foreground").back().str("class"), "BoxOwner") << "the box never came to the front";
    EXPECT_EQ(log.of("exit").back().num("gdi"), 0);
}

}  // namespace
