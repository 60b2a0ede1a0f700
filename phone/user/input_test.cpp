// Input queued for a window's thread: it wakes a thread that sleeps on its empty queue, comes
// after the messages posted to it, and reaches nothing once the thread has ended. The
// shell's key filter sees the keys first.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "phone/device/phone.h"
#include "phone/testing/test_program.h"
#include "phone/testing/test_program_resources.h"
#include "phone/user/window_manager.h"

namespace phone {
namespace {

using testing::TestProgram;

// Drives one dialog program through the window manager's queues and checks which messages arrive
// and in what order. SetUp launches the program with a handler that appends the messages of
// interest to seen; a test then queues input, posts messages or presses keys, and compares seen
// afterwards. What a test queues directly is handled only once phone.run lets the program's thread
// go on.
constexpr UINT kInput = WM_APP + 1;
constexpr UINT kPosted = WM_APP + 2;

struct Seen {
    UINT msg;
    WPARAM wp;
    bool operator==(const Seen &) const = default;
};

struct InputTest : ::testing::Test {
    Phone phone;
    std::vector<Seen> seen;

    void SetUp() override {
        TestProgram::install(phone.kernel(), IDD_T_FRAME, [this](HWND d, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
            if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) EndDialog(d, IDCANCEL);
            // Key releases and the Cancel command are not recorded, so a test can compare the
            // whole of seen.
            if (msg == kInput || msg == kPosted || msg == WM_KEYDOWN) seen.push_back({msg, wp});
            return FALSE;
        });
        program = phone.launch("testprogram");
        ASSERT_NE(program, nullptr);
        dialog = TestProgram::dialog();
    }

    WindowManager &wm() { return phone.windows(); }

    Process *program = nullptr;
    HWND dialog = nullptr;
};

TEST_F(InputTest, OnePostedInputWakesTheSleepingThreadAfterItsPostedMessages) {
    ASSERT_EQ(program->main->state, Thread::State::Waiting) << "asleep on its empty queue";
    ASSERT_TRUE(wm().post_input(dialog, kInput, 1, 0));
    // Queued after the input yet handled before it: seen becomes kPosted with 2, then kInput with
    // 1.
    ASSERT_TRUE(wm().post(dialog, kPosted, 2, 0));
    EXPECT_TRUE(seen.empty()) << "nothing runs until the phone does";
    phone.run();
    EXPECT_EQ(seen, (std::vector<Seen>{{kPosted, 2}, {kInput, 1}}));
    EXPECT_EQ(program->main->state, Thread::State::Waiting) << "and asleep again";
}

TEST_F(InputTest, InputForAWindowThatIsGoneOrWhoseThreadEndedGoesNowhere) {
    // Cancel makes the handler end the dialog and the program exits, so the handle in dialog is
    // stale from here on.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    phone.run();
    ASSERT_TRUE(phone.exit_code(program).has_value());
    EXPECT_FALSE(wm().post_input(dialog, kInput, 1, 0));
    EXPECT_FALSE(wm().post_input(nullptr, kInput, 1, 0));
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputTest, TheKeyFilterSeesEveryKeyFirstAndTakesWhatItAnswersFor) {
    std::vector<std::pair<BYTE, bool>> filtered;
    wm().set_key_filter([&](BYTE vk, bool down) {
        filtered.push_back({vk, down});
        // True takes the key, so '1' does not reach the dialog while '2' goes on. The filter hears
        // the press and the release of both, four calls for two keys.
        return vk == '1';
    });
    phone.press('1');
    phone.press('2');
    EXPECT_EQ(filtered, (std::vector<std::pair<BYTE, bool>>{{'1', true}, {'1', false}, {'2', true}, {'2', false}}));
    EXPECT_EQ(seen, (std::vector<Seen>{{WM_KEYDOWN, '2'}}));

    wm().set_key_filter(nullptr);
    phone.press('1');
    EXPECT_EQ(seen.back(), (Seen{WM_KEYDOWN, '1'})) << "with no filter every key goes on";
}

}  // namespace
}  // namespace phone
