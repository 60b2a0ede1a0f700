// Several phones in one process: each thread's platform calls reach its own phone.
#include "phone/device/phone.h"

#include <commctrl.h>
#include <tpcshell.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "phone/device/window_dump.h"
#include "phone/kernel/registry.h"
#include "phone/kernel/utf.h"
#include "phone/shell/shell.h"
#include "phone/testing/host_window.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/stage.h"

namespace phone {
namespace {

constexpr const char16_t *kTwinKey = u"HKEY_CURRENT_USER\\Software\\Twin";

// A program that shows a window titled with its command line, writes the title into the
// registry and waits in its message loop.
int TwinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdline, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = u"Twin";
    if (!RegisterClassW(&wc)) return 1;
    if (!CreateWindowExW(0, u"Twin", cmdline, WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, instance, nullptr))
        return 2;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Twin", 0, nullptr, 0, 0, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 3;
    const DWORD bytes = static_cast<DWORD>((wcslen(cmdline) + 1) * sizeof(WCHAR));
    RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE *>(cmdline), bytes);
    RegCloseKey(key);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    return 0;
}

std::u16string twin_name(Phone &phone) {
    const RegValue *v = phone.kernel().registry().value(kTwinKey, u"Name");
    if (!v) return u"<none>";
    return std::u16string(reinterpret_cast<const char16_t *>(v->data.data()), v->data.size() / 2 - 1);
}

// A phone with the program and its log.
struct TwinPhone {
    Phone phone;
    testing::LogCapture log{phone.kernel()};
    TwinPhone() { phone.add_program({"twin", &TwinMain}); }
};

// The first phone's program starts after the second phone was made: its thread's calls
// must still reach the first phone's windows, registry and log.
TEST(TwoPhones, EachAnswersItsOwnThreadsCalls) {
    TwinPhone first;
    auto second = std::make_unique<TwinPhone>();
    first.phone.launch("twin", u"first");
    second->phone.launch("twin", u"second");

    struct Case {
        TwinPhone &twin;
        const char16_t *own;
        const char16_t *other;
    };
    for (const Case &c : {Case{first, u"first", u"second"}, Case{*second, u"second", u"first"}}) {
        SCOPED_TRACE(to_utf8(c.own));
        Phone &phone = c.twin.phone;
        EXPECT_NE(phone.find_window(u"Twin", c.own), nullptr);
        EXPECT_EQ(phone.find_window(u"Twin", c.other), nullptr);
        EXPECT_EQ(twin_name(phone), c.own);
        EXPECT_EQ(c.twin.log.of("registry-set").size(), 1u);
        EXPECT_EQ(c.twin.log.of("start").size(), 1u);
        EXPECT_FALSE(phone.exit_code(phone.process("twin")).has_value()) << "the program still runs";
    }

    // The driver belongs to the newest phone made on it while that lives, then to the one
    // before. Both phones gave their window the same handle.
    HWND window = first.phone.find_window(u"Twin", u"first");
    ASSERT_EQ(window, second->phone.find_window(u"Twin", u"second"));
    WCHAR text[16] = {};
    EXPECT_EQ(GetWindowTextW(window, text, 16), 6);
    EXPECT_EQ(std::u16string(text), u"second");
    second.reset();
    EXPECT_EQ(GetWindowTextW(window, text, 16), 5);
    EXPECT_EQ(std::u16string(text), u"first");
}

// A phone that ends while a newer one lives leaves the driver with the newer one.
TEST(TwoPhones, AnOlderPhoneThatEndsFirstLeavesTheDriverWithTheNewer) {
    auto first = std::make_unique<TwinPhone>();
    TwinPhone second;
    first->phone.launch("twin", u"first");
    second.phone.launch("twin", u"second");
    HWND window = second.phone.find_window(u"Twin", u"second");
    first.reset();
    WCHAR text[16] = {};
    EXPECT_EQ(GetWindowTextW(window, text, 16), 6);
    EXPECT_EQ(std::u16string(text), u"second");
}

// A phone made and ended on a thread of its own, while one lives on the test's thread: the
// other thread drives its own phone, and neither's programs or driver reach the other's.
TEST(TwoPhones, APhoneOnAThreadOfItsOwnLeavesTheOtherAlone) {
    TwinPhone first;
    first.phone.launch("twin", u"first");
    HWND window = first.phone.find_window(u"Twin", u"first");
    std::u16string seen_there, name_there;
    std::optional<int> home_code;
    std::size_t home_gdi = 1;
    std::thread([&] {
        TwinPhone second;
        second.phone.launch("twin", u"second");
        WCHAR text[16] = {};
        GetWindowTextW(window, text, 16);
        seen_there = text;
        name_there = twin_name(second.phone);
        Process *home = second.phone.launch("home");
        PostMessageW(second.phone.find_window(u"ClockHome"), WM_CLOSE, 0, 0);
        second.phone.run();
        home_code = second.phone.exit_code(home);
        if (home) home_gdi = second.phone.gdi_objects(home->pid);
    }).join();
    EXPECT_EQ(seen_there, u"second");
    EXPECT_EQ(name_there, u"second");
    EXPECT_EQ(home_code, 0) << "the other thread's home screen ran and closed";
    EXPECT_EQ(home_gdi, 0u);
    EXPECT_EQ(twin_name(first.phone), u"first");
    WCHAR text[16] = {};
    EXPECT_EQ(GetWindowTextW(window, text, 16), 5);
    EXPECT_EQ(std::u16string(text), u"first");
}

// What a phone does of its own on the driver (its shell telling the soft keys and taking a
// press, its window dump asking the controls) is its own while a newer phone lives on the
// same thread.
TEST(TwoPhones, AnOlderPhonesShellAndDumpAreItsOwn) {
    TwinPhone first;
    first.phone.launch("home");
    testing::Stage stage(first.phone);
    HWND picker = nullptr;
    stage.run([&] {
        HWND top = testing::create_host_window(stage.instance(), {.style = WS_POPUP});
        picker = CreateWindowExW(0, DATETIMEPICK_CLASSW, u"", WS_CHILD | DTS_TIMEFORMAT, 0, 0, 50, 20, top, nullptr,
                                 stage.instance(), nullptr);
        SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"HH:mm"));
    });
    const Shell::SoftKeys keys = first.phone.shell().soft_keys();
    ASSERT_FALSE(keys.left.empty()) << "home is in front";

    TwinPhone second;
    second.phone.launch("twin", u"second");
    const Shell::SoftKeys later = first.phone.shell().soft_keys();
    EXPECT_EQ(later.left, keys.left);
    EXPECT_EQ(later.right, keys.right);
    const WindowDump dump = dump_windows(first.phone);
    const WindowInfo *shown = dump.find(picker);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->picker.has_value());
    EXPECT_EQ(shown->picker->format, "HH:mm");
    // Home's left soft key starts the editor, which this phone does not have.
    first.phone.press(VK_TSOFT1);
    const auto starts = first.log.of("start");
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.back().str("program"), "alarms");
    EXPECT_EQ(second.log.of("start").size(), 1u) << "the press started nothing on the newer phone";
}

}  // namespace
}  // namespace phone
