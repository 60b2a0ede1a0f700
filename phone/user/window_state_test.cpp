// The state a window of one of the phone's own classes keeps: made once, kept with the
// window and gone with it, and refused for a window of any other class, a program's class
// of the same name included.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "phone/device/phone.h"
#include "phone/testing/test_program.h"
#include "phone/testing/test_program_resources.h"
#include "phone/user/window_manager.h"

namespace phone {
namespace {

using testing::TestProgram;

// Checks that a window of a class registered with a WindowState gets its own value of that type,
// and that a wrong window or a wrong type gets null. The fixture registers three system classes on
// its phone, then makes the windows inside a test program's WM_INITDIALOG, so that they carry that
// program's process and thread. The tests then ask for states by handle, which makes a state on
// the first ask and hands back the same one later.
struct Counter {
    int n = 0;
};
struct Label {
    std::u16string text;
};

LRESULT CALLBACK PlainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(h, msg, wp, lp); }

HWND make(const char16_t *cls) {
    return CreateWindowExW(0, cls, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

struct WindowStateTest : ::testing::Test {
    Phone phone;
    HWND counted = nullptr, counted_too = nullptr, labelled = nullptr, plain = nullptr, programs_own = nullptr;

    void SetUp() override {
        WindowManager &wm = phone.windows();
        // The maker's 5 differs from Counter's default of 0, so a test can tell that the maker
        // ran.
        wm.register_system_class(u"test_counted", PlainProc, WindowState::of<Counter>([] { return Counter{5}; }));
        wm.register_system_class(u"test_labelled", PlainProc, WindowState::of<Label>());
        wm.register_system_class(u"test_plain", PlainProc);
        TestProgram::install(phone.kernel(), IDD_T_FRAME, [this](HWND d, UINT msg, WPARAM, LPARAM) -> INT_PTR {
            if (msg != WM_INITDIALOG) return FALSE;
            // These come before RegisterClassW below: find_class tries the process's own classes
            // first, so a later window of this name would get the program's class.
            counted = make(u"test_counted");
            counted_too = make(u"test_counted");
            labelled = make(u"test_labelled");
            plain = make(u"test_plain");
            // A program's own class of a system class's name: the program's windows use it.
            WNDCLASSW wc{};
            wc.lpfnWndProc = PlainProc;
            wc.lpszClassName = u"test_counted";
            // The name is still free for the program, since register_class looks for duplicates
            // only under the same pid and the system class has pid 0.
            if (RegisterClassW(&wc)) programs_own = make(u"test_counted");
            SetFocus(d);
            return TRUE;
        });
        phone.launch("testprogram");
        // A null handle here would let the refusal cases pass without testing their class.
        ASSERT_TRUE(counted && counted_too && labelled && plain && programs_own);
    }
    WindowManager &wm() { return phone.windows(); }
};

TEST_F(WindowStateTest, AWindowOfTheClassKeepsOneStateMadeByTheClass) {
    std::shared_ptr<Counter> s = wm().state_of<Counter>(counted);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->n, 5) << "made by the class's maker";
    s->n = 6;
    EXPECT_EQ(wm().state_of<Counter>(counted), s) << "made once, then kept";
    EXPECT_EQ(window_state<Counter>(counted), s) << "the same through the calling thread's phone";
    // The first window's count is now 6, so a 5 here also shows that the two share nothing.
    std::shared_ptr<Counter> other = wm().state_of<Counter>(counted_too);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, s) << "each window has its own";
    EXPECT_EQ(other->n, 5);
}

TEST_F(WindowStateTest, EveryOtherWindowIsRefused) {
    struct Case {
        const char *what;
        HWND h;
    };
    for (Case c : {Case{"a class that keeps another type", labelled}, Case{"a class that keeps none", plain},
                   Case{"a program's class of the same name", programs_own},
                   Case{"a dialog, whose record has state of its own", TestProgram::dialog()},
                   Case{"no window", nullptr}, Case{"a handle that is no window", reinterpret_cast<HWND>(0x4)}}) {
        EXPECT_EQ(wm().state_of<Counter>(c.h), nullptr) << c.what;
        EXPECT_EQ(window_state<Counter>(c.h), nullptr) << c.what;
    }
    EXPECT_EQ(wm().state_of<Label>(counted), nullptr) << "the type is checked, not only the class";
    EXPECT_NE(wm().state_of<Label>(labelled), nullptr);
}

TEST_F(WindowStateTest, TheStateGoesWithItsWindowOnceNobodyHoldsIt) {
    // The weak pointer leaves the window as the only owner of this state, while `held` below is a
    // second owner of the other.
    std::weak_ptr<Counter> kept = wm().state_of<Counter>(counted);
    std::shared_ptr<Counter> held = wm().state_of<Counter>(counted_too);
    SendMessageW(counted, WM_CLOSE, 0, 0);
    SendMessageW(counted_too, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(counted));
    EXPECT_EQ(wm().state_of<Counter>(counted_too), nullptr) << "a destroyed window has none";
    EXPECT_TRUE(kept.expired());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->n, 5) << "a procedure that holds it while its window goes keeps it whole";
}

}  // namespace
}  // namespace phone
