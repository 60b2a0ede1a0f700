// Phones killed while their alarms ring and snooze: the next boot rings every alarm that
// was not answered, and none twice for one ring.
#include <windows.h>
#include <tpcshell.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "phone/device/phone.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/registry.h"
#include "phone/kernel/utf.h"
#include "phone/programs/alarm_keys.h"
#include "phone/testing/clock_keys.h"
#include "phone/testing/commit_window.h"
#include "phone/testing/scratch_folder.h"

namespace phone {
namespace {

namespace fs = std::filesystem;

// Two alarms at 07:00 (the second waits behind the first) and one at 07:02, every day.
struct Setting {
    int minutes;
    const char16_t *text;
};
constexpr std::array<Setting, alarm_slots> alarms{{{7 * 60, u"First"}, {7 * 60, u"Second"}, {7 * 60 + 2, u"Third"}}};
constexpr std::int64_t minute_ms = 60 * 1000;
constexpr int days_played = 1;

// The phone's log as lines "EPOCH_MS EVENT SLOT DUE_EPOCH_MS ARGUMENTS", written at once, so
// that a killed phone's file has everything it did.
void log_to(Kernel &kernel, int fd) {
    const std::int64_t boot = kernel.local_epoch_ms() - static_cast<std::int64_t>(kernel.now_ms());
    kernel.set_log_sink([fd, boot](std::uint64_t t, std::string_view event, const std::vector<LogField> &fields) {
        std::int64_t slot = -1, due = -1;
        std::string arguments = "-";
        for (const LogField &f : fields) {
            if (f.key == "slot") slot = std::get<std::int64_t>(f.value);
            if (f.key == "arguments") arguments = std::get<std::string>(f.value);
            if (f.key == "time" && event == "notification-fire")
                due = epoch_ms_of(*parse_date_time(std::get<std::string>(f.value), DateTimeText::Seconds));
        }
        if (event == "notification-fire") slot = parse_ring_request(to_utf16(arguments)).value_or(RingRequest{-1}).slot;
        std::string line = std::to_string(boot + static_cast<std::int64_t>(t)) + " " + std::string(event) + " " +
                           std::to_string(slot) + " " + std::to_string(due) + " " + arguments + "\n";
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
    });
}

struct Line {
    std::int64_t at;
    std::string event;
    int slot;
    std::int64_t due;
    std::string arguments;
};

std::vector<Line> read_log(const fs::path &file) {
    std::vector<Line> out;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        Line l;
        if (!(words >> l.at >> l.event >> l.slot >> l.due) || !std::getline(words >> std::ws, l.arguments)) break;
        out.push_back(l);
    }
    return out;
}

Config config_of(const fs::path &data, std::int64_t at) {
    SYSTEMTIME t{};
    civil_from_epoch_ms(at, t);
    Config c;
    c.memory = false;
    c.data_dir = data;
    c.year = t.wYear, c.month = t.wMonth, c.day = t.wDay, c.hour = t.wHour, c.minute = t.wMinute;
    return c;
}

const std::int64_t first_boot = epoch_ms_of(*parse_date_time("2026-12-18 06:58", DateTimeText::Minutes));

// The ringing phone: sets the alarms, then plays `days_played` mornings of answers drawn
// from `seed` (each key or wait a run of its own, committed when it reaches idle), then
// ends with 0. It writes one byte to `ready` once booted.
[[noreturn]] void ringing_phone(const fs::path &data, const fs::path &log, unsigned seed, int ready) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Phone phone(config_of(data, first_boot));
    log_to(phone.kernel(), fd);
    if (::write(ready, "r", 1) != 1) ::_exit(3);
    for (int slot = 0; slot < alarm_slots; ++slot)
        testing::put_alarm(phone.kernel().registry(), {slot, 1, alarms[slot].minutes, 0x7F, alarms[slot].text});
    phone.launch("home");
    phone.launch("clocknot");
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, 5);
    for (int day = 0; day < days_played; ++day) {
        phone.advance(static_cast<std::uint64_t>(first_boot + 2 * minute_ms + day * 24 * 60 * minute_ms -
                                                 phone.kernel().local_epoch_ms()));
        for (int step = 0; step < 8; ++step) switch (pick(random)) {
                case 0:
                    phone.press(VK_TSOFT1);
                    break;  // Dismiss
                case 1:
                    phone.press(VK_TSOFT2);
                    break;  // Snooze
                case 2:
                    phone.press(VK_TBACK);
                    break;  // snoozes too
                case 3:
                    phone.advance(minute_ms);
                    break;
                case 4:
                    phone.advance(5 * minute_ms);
                    break;  // unanswered
                default:
                    phone.advance(12 * minute_ms);
                    break;
            }
        // The rest of the morning unanswered.
        phone.advance(2 * 60 * minute_ms);
    }
    ::_exit(0);
}

// The next phone on the folder, booted at `at`: dismisses whatever rings, before its five
// minutes are up, for 50 minutes, then ends with 0. Its log's first lines say what its store held at boot: one line
// "store" for each slot, with the count of the slot's alarms as the due time.
[[noreturn]] void next_phone(const fs::path &data, const fs::path &log, std::int64_t at) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Phone phone(config_of(data, at));
    for (int slot = 0; slot < alarm_slots; ++slot) {
        int scheduled = 0, snoozes = 0;
        for (const Notification &n : phone.kernel().notifications().list())
            if (auto r = parse_ring_request(n.arguments); r && r->slot == slot) (r->snooze ? snoozes : scheduled)++;
        std::string line =
            "0 store " + std::to_string(slot) + " " + std::to_string(scheduled) + " " + std::to_string(snoozes) + "\n";
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
    }
    log_to(phone.kernel(), fd);
    phone.launch("home");
    for (int minute = 0; minute < 50; minute += 4) {
        for (int answers = 0; phone.find_window(u"ClockRing") && answers < 10; ++answers) phone.press(VK_TSOFT1);
        phone.advance(4 * minute_ms);
    }
    ::_exit(0);
}

int wait_for(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Every kill: a ringing phone killed at a moment drawn from the kill's seed, then the next
// phone booted at the clock the killed one had reached. (This process boots no phone itself:
// a fork while a phone's thread holds a lock would leave the child waiting for it.)
TEST(RingKills, AKilledPhoneRingsEveryUnansweredAlarmAgainAndNoneTwice) {
    testing::ScratchFolder scratch("ring-kills");
    const fs::path data = scratch / "data", ringer_log = scratch / "ringer.log", next_log = scratch / "next.log";

    // How long the ringing phone plays when nobody kills it.
    ASSERT_TRUE(testing::single_threaded());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    auto started = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ringing_phone(data, ringer_log, 0, ready[1]);
    ::close(ready[1]);
    ASSERT_EQ(wait_for(child), 0) << "the ringing phone plays to its end";
    ::close(ready[0]);
    auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    // The commit's windows are the other kill test's; here what counts is the moment of a ring.
    int kills = 0, while_ringing = 0;
    int hits[testing::commit_window_count] = {};
    constexpr int wanted_ringing = 30, most_kills = 300;
    for (unsigned seed = 1; kills < most_kills && while_ringing < wanted_ringing; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fs::remove_all(data);
        ASSERT_TRUE(testing::single_threaded());
        ASSERT_EQ(::pipe(ready), 0);
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ringing_phone(data, ringer_log, seed, ready[1]);
        ::close(ready[1]);
        char byte = 0;
        bool booted = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        std::mt19937 random(seed);
        std::uniform_int_distribution<long long> delay_us(0, whole.count());
        if (booted) std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int code = wait_for(child);
        ASSERT_TRUE(code == 0 || code == 128 + SIGKILL) << "the ringing phone ended with " << code;
        if (code == 0) continue;  // it played to its end first
        ++kills;
        ++hits[testing::commit_window_of(data)];

        // What the killed phone left unanswered, by slot: an alarm that fired and was
        // neither dismissed nor missed.
        std::vector<Line> before = read_log(ringer_log);
        std::array<bool, alarm_slots> unanswered{};
        for (const Line &l : before) {
            if (l.slot < 0 || l.slot >= alarm_slots) continue;
            if (l.event == "notification-fire") unanswered[l.slot] = true;
            if (l.event == "dismiss" || l.event == "missed" || l.event == "ring-skipped") unanswered[l.slot] = false;
        }
        bool ringing = std::find(unanswered.begin(), unanswered.end(), true) != unanswered.end();
        while_ringing += ringing;
        const std::int64_t last = before.empty() ? first_boot : before.back().at;

        ASSERT_TRUE(testing::single_threaded());
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) next_phone(data, next_log, last);
        ASSERT_EQ(wait_for(child), 0) << "the next phone boots and runs";

        // What the next phone fired for each slot: its snoozes, and alarms due while the
        // killed phone still ran (their firing was never committed).
        std::array<int, alarm_slots> fired{};
        for (const Line &l : read_log(next_log)) {
            if (l.event == "store") {
                // Before anything ran: each slot's seven days once, and one kept ring at most.
                if (l.due != 0 || l.arguments != "0") {
                    EXPECT_EQ(l.due, 7) << "slot " << l.slot << " is scheduled on every day";
                    EXPECT_LE(std::stoi(l.arguments), 1) << "slot " << l.slot << " is kept twice";
                }
                continue;
            }
            if (l.event != "notification-fire" || l.slot < 0 || l.slot >= alarm_slots) continue;
            if (l.arguments.starts_with("snooze") || l.due <= last) ++fired[l.slot];
        }
        for (int slot = 0; slot < alarm_slots; ++slot) {
            if (unanswered[slot]) {
                EXPECT_GE(fired[slot], 1) << "slot " << slot << " unanswered, and lost";
            }
            EXPECT_LE(fired[slot], 1) << "slot " << slot << " rung twice for one ring";
        }
        ASSERT_FALSE(HasFailure()) << "kill " << kills << " in the window "
                                   << testing::commit_window_names[testing::commit_window_of(data)] << ", "
                                   << before.size() << " events before it";
    }
    EXPECT_GE(while_ringing, wanted_ringing) << "after " << kills << " kills";
    std::printf("%d kills in %lld ms of play, %d while an alarm rang or waited:", kills,
                static_cast<long long>(whole.count() / 1000), while_ringing);
    for (int w = 0; w < testing::commit_window_count; ++w)
        std::printf(" %d %s%s", hits[w], testing::commit_window_names[w],
                    w + 1 < testing::commit_window_count ? "," : "\n");
}

}  // namespace
}  // namespace phone
