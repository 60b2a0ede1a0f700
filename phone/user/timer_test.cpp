// SetTimer and KillTimer: WM_TIMER on the phone's clock, and timers leave the phone idle.
#include <gtest/gtest.h>

#include <vector>

#include "phone/device/phone.h"
#include "phone/testing/test_program.h"
#include "phone/testing/test_program_resources.h"

namespace phone {
namespace {

using testing::TestProgram;

// Sets two timers from a dialog's WM_INITDIALOG, logs each WM_TIMER with the phone's time, and
// checks that launching leaves the clock at 0 while advance() makes the ticks come in due order.
TEST(Timer, TicksOnTheClockUntilKilledAndLeavesThePhoneIdle) {
    Phone phone;
    std::vector<std::pair<UINT_PTR, std::uint64_t>> ticks;
    TestProgram::install(phone.kernel(), IDD_T_FRAME, [&](HWND d, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            SetTimer(d, 7, 1000, nullptr);
            SetTimer(d, 8, 250, nullptr);
            SetTimer(d, 8, 2500, nullptr);  // the same id: replaced, not added
            return TRUE;
        }
        if (msg == WM_TIMER) {
            ticks.push_back({wp, phone.kernel().now_ms()});
            // The third tick is timer 8's at 2500, so the id check spares timer 7 until its own
            // tick at 3000. Timer 8 would next be due at 7500, past the 6000 reached.
            if (wp == 7 && ticks.size() >= 3) KillTimer(d, 7);
            return TRUE;
        }
        return FALSE;
    });
    phone.launch("testprogram");
    EXPECT_TRUE(phone.kernel().idle());
    EXPECT_EQ(phone.kernel().now_ms(), 0u) << "a run to idle does not jump to a timer";
    EXPECT_TRUE(ticks.empty());

    phone.advance(6000);
    using Tick = std::pair<UINT_PTR, std::uint64_t>;
    EXPECT_EQ(ticks, (std::vector<Tick>{{7, 1000}, {7, 2000}, {8, 2500}, {7, 3000}, {8, 5000}}));
}

}  // namespace
}  // namespace phone
