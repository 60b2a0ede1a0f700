// Messages: the order a thread takes what was sent, posted and asked to be painted, WM_QUIT
// behind the posted messages, filtered taking, and sending across threads, answered on the
// window's own thread, even while the sender itself is asked something.
#include <gtest/gtest.h>

#include <vector>

#include "phone/device/phone.h"
#include "phone/user/window_manager.h"
#include "phone/testing/host_window.h"
#include "phone/testing/message_sequence.h"
#include "phone/testing/stage.h"

namespace phone {
namespace {

using testing::ExpectedMessage;
using testing::kPosted;
using testing::Stage;

constexpr UINT kFirst = WM_APP + 1, kSecond = WM_APP + 2, kThird = WM_APP + 3;

TEST(Messages, SentMessagesComeFirstThenThePostedInTheirOrderThenThePaint) {
    Phone phone;
    Stage stage(phone), other(phone, "other");
    HWND h = nullptr;
    stage.run([&] { h = testing::create_host_window(stage.instance(), {.class_name = u"Queue"}); });
    phone.windows().journal().watch(h);

    stage.run([&] {
        InvalidateRect(h, nullptr, TRUE);
        PostMessageW(h, kFirst, 1, 0);
        PostMessageW(h, kSecond, 2, 0);
        SendMessageW(h, kThird, 3, 0);  // the window's own thread: its procedure runs at once
    });
    static const ExpectedMessage kOwnThread[] = {
        {kFirst, 1, 0, kPosted},
        {kSecond, 2, 0, kPosted},
        {kThird, 3},
        {kFirst, 1},
        {kSecond, 2},
        {WM_PAINT},
        {WM_ERASEBKGND, 0, 0, testing::kAnyWParam},
    };
    EXPECT_TRUE(testing::matches_sequence(phone.windows().journal().of(h), kOwnThread));

    // From another thread: what it sends is taken before what it posted earlier.
    phone.windows().journal().clear();
    other.run([&] {
        PostMessageW(h, kFirst, 4, 0);
        EXPECT_EQ(SendMessageW(h, kSecond, 5, 0), 0);
    });
    static const ExpectedMessage kOtherThread[] = {{kFirst, 4, 0, kPosted}, {kSecond, 5}, {kFirst, 4}};
    EXPECT_TRUE(testing::matches_sequence(phone.windows().journal().of(h), kOtherThread));
}

TEST(Messages, QuitComesOnlyOnceThePostedMessagesAreTakenAndCarriesItsCode) {
    Phone phone;
    Stage stage(phone);
    HWND h = nullptr;
    stage.run([&] { h = testing::create_host_window(stage.instance(), {.class_name = u"Quitting"}); });
    phone.windows().journal().watch(h);
    stage.run([&] {
        PostMessageW(h, kFirst, 0, 0);
        PostQuitMessage(5);
        PostMessageW(h, kSecond, 0, 0);
    });
    static const ExpectedMessage kBeforeTheEnd[] = {
        {kFirst, 0, 0, kPosted},
        {kSecond, 0, 0, kPosted},
        {kFirst},
        {kSecond},
        {WM_DESTROY, 0, 0, testing::kOptional},  // the program's end takes its windows
    };
    EXPECT_TRUE(testing::matches_sequence(testing::only(phone.windows().journal().of(h), {kFirst, kSecond, WM_DESTROY}),
                                          kBeforeTheEnd));
    EXPECT_EQ(phone.exit_code(stage.process()), 5) << "the stage's loop ends with WM_QUIT's code";
}

TEST(Messages, AFilteredTakeLeavesTheOthersInTheirOrder) {
    Phone phone;
    Stage stage(phone);
    stage.run([&] {
        HWND h = testing::create_host_window(stage.instance(), {.class_name = u"Filtered", .style = WS_POPUP});
        for (UINT m : {UINT{WM_USER + 1}, kFirst, UINT{WM_USER + 2}, kSecond}) PostMessageW(h, m, 0, 0);
        PostMessageW(nullptr, kThird, 0, 0);  // the thread's own, to no window

        MSG msg{};
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_APP, WM_APP + 0xF, PM_REMOVE));
        EXPECT_EQ(msg.message, kFirst);
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_APP, WM_APP + 0xF, PM_NOREMOVE));
        EXPECT_EQ(msg.message, kSecond) << "looked at, left in the queue";
        std::vector<UINT> rest;
        std::vector<HWND> to;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            rest.push_back(msg.message);
            to.push_back(msg.hwnd);
        }
        EXPECT_EQ(rest, (std::vector<UINT>{WM_USER + 1u, WM_USER + 2u, kSecond, kThird}));
        EXPECT_EQ(to, (std::vector<HWND>{h, h, h, nullptr}));

        SetLastError(0);
        EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x7770), kFirst, 0, 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    });
}

// Each answers on the thread it runs on; the first, asked, asks the second, which asks the
// first again while the first waits for its answer.
struct Call {
    UINT message;
    DWORD thread;
    bool operator==(const Call &) const = default;
};
std::vector<Call> g_calls;
HWND g_left, g_right;

LRESULT CALLBACK AskingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m < WM_APP) return DefWindowProcW(h, m, w, l);
    g_calls.push_back({m, GetCurrentThreadId()});
    if (m == kFirst) return SendMessageW(g_right, kSecond, w + 1, 0) * 10;
    if (m == kSecond) return SendMessageW(g_left, kThird, w + 1, 0) + 1;
    return static_cast<LRESULT>(w);  // kThird
}

TEST(Messages, ASendToAnotherThreadRunsThereAndTheWaitingSenderStillAnswersWhatItIsSent) {
    Phone phone;
    Stage left(phone, "left"), right(phone, "right");
    DWORD left_thread = 0, right_thread = 0;
    left.run([&] {
        g_left = testing::create_host_window(left.instance(), {.class_name = u"Asking", .proc = AskingProc});
        left_thread = GetCurrentThreadId();
    });
    right.run([&] {
        g_right = testing::create_host_window(right.instance(), {.class_name = u"Asking", .proc = AskingProc});
        right_thread = GetCurrentThreadId();
    });
    ASSERT_NE(left_thread, right_thread);
    g_calls.clear();

    LRESULT answer = 0;
    left.run([&] { answer = SendMessageW(g_left, kFirst, 1, 0); });
    EXPECT_EQ(answer, 40) << "3 from the innermost, plus 1, times 10";
    EXPECT_EQ(g_calls, (std::vector<Call>{{kFirst, left_thread}, {kSecond, right_thread}, {kThird, left_thread}}));

    // A send to a window whose program has ended answers 0 at once.
    right.run([] { PostQuitMessage(0); });
    ASSERT_TRUE(phone.exit_code(right.process()).has_value());
    left.run([&] {
        SetLastError(0);
        EXPECT_EQ(SendMessageW(g_right, kThird, 9, 0), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    });
}

}  // namespace
}  // namespace phone
