// The phone's scheduler: processes and threads under one baton, the stacks they run on,
// both clocks (the phone's since boot and local time), handles and
// named objects, the program table, and power-off. It logs to the phone's event log and
// asks the phone's faults; what else comes due on the clock (the notification store) and
// what a process's start and a run's idle need (its module, the commit) are given to it.
//
// Only one phone thread runs at a time. A thread gives the baton back when it waits
// (an empty message queue, a sleep, a send to another thread) or ends; the next ready
// thread, in FIFO order, takes it. The driver (the test or the front end) holds the baton
// between runs and looks at everything then. Each phone thread has a stack of its own (a
// host, phone/kernel/fiber.h), and all of them run on the OS thread that drives the phone:
// passing the baton is a switch from one stack to another, in user space.
//
// Every thread knows the phone it belongs to (kernel()): a phone thread the scheduler that
// runs it; a driver the newest phone made on it that still lives.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "phone/kernel/config.h"
#include "phone/kernel/event_log.h"
#include "phone/kernel/fiber.h"

namespace phone {

class Scheduler;
struct Process;
struct Thread;
class Faults;
class Notifications;
class LoadedProgram;

// Thrown inside a phone thread to unwind it when its process is ended from outside
// (power off, a run over budget, the phone's destruction).
struct ThreadKilled {};

// A program's entry point, as the phone's process start-up calls it.
using ProgramEntry = int (*)(HINSTANCE, HINSTANCE, LPWSTR, int);

struct ProgramInfo {
    std::string name;  // "alarms", "clocknot", ...
    ProgramEntry entry = nullptr;
    const unsigned char *res = nullptr;  // the program's compiled resources (.res), if any
    std::size_t res_size = 0;
    // The program's module (phone/kernel/loader.h), loaded afresh for each process, whose
    // start-up code is the entry then; empty for a program built into the phone (entry).
    std::string module;
};

struct Thread {
    DWORD id = 0;
    Process *process = nullptr;
    enum class State { Ready, Running, Waiting, Done } state = State::Ready;
    std::uint64_t wake_at = UINT64_MAX;  // phone clock (ms) at which a timed wait ends
    bool idle_wait = false;              // a timed wait that leaves the phone idle (timers)
    bool timed_out = false;
    bool killed = false;
    std::string doing = "starting";  // what it waits for, for diagnostics
    DWORD last_error = 0;
    bool is_driver = false;
    Fiber *fiber = nullptr;  // the stack it runs on: its host's, or the driver's own
};

struct Process {
    DWORD pid = 0;
    std::string name;
    std::u16string cmdline;
    HINSTANCE instance = nullptr;
    std::optional<int> exit_code;
    bool running = true;
    std::unique_ptr<Thread> main;
    std::uint64_t started_at = 0;
    // The process's own copy of its program's module, closed once the process has ended.
    std::shared_ptr<LoadedProgram> image;
};

class Scheduler {
public:
    Scheduler(const Scheduler &) = delete;
    Scheduler &operator=(const Scheduler &) = delete;

    const Config &config() const { return config_; }
    Config &mutable_config() { return config_; }

    // ---- what the scheduler is given
    // The notification store whose due time notifications it fires.
    void fire_from(Notifications *notifications) { notifications_ = notifications; }
    // What a new process's instance is: its program's module, as the modules load it.
    void on_process_start(std::function<HINSTANCE(const ProgramInfo &)> load) { load_instance_ = std::move(load); }
    // What a run that reached idle does: the commit of the phone's persistent state.
    void on_idle(std::function<void()> reached) { on_idle_ = std::move(reached); }

    // ---- programs and processes
    void add_program(ProgramInfo info);
    const ProgramInfo *find_program(std::string_view name) const;
    // Starts a program of the table; null when unknown or made to fail by the fault
    // "start:NAME". The new process runs when the baton reaches it.
    Process *start(std::string_view name, std::u16string cmdline);
    Process *find_process(DWORD pid);
    std::vector<Process *> processes();  // in start order, ended ones included
    Process *current_process();          // null on the driver
    Thread *current_thread();
    DWORD current_pid();  // 0 on the driver
    bool on_driver() const;
    // Ends a process from outside: its thread unwinds the next time it would run.
    void kill(Process &p);
    // Hooks that release what a process held when it ends (called on the ending thread
    // or the driver, with the baton held).
    void on_process_exit(std::function<void(Process &)> hook);
    // A count of what a process still held as it ended, logged with its exit (the GDI
    // objects it left behind), in the order the counters were added.
    void count_at_exit(std::string field, std::function<std::size_t(DWORD pid)> count);

    // ---- the baton
    // The calling phone thread waits until woken (or until wake_at passes). Returns
    // false when it was woken by its timeout. A wait with `idle` set (a message loop whose
    // next wake-up is a timer) leaves the phone idle: in virtual time only moving the
    // clock on (advance) reaches its timeout, as it reaches due notifications.
    bool wait(std::string doing, std::uint64_t timeout_ms = UINT64_MAX, bool idle = false);
    // Makes a waiting thread ready; harmless for ready or running threads.
    void wake(Thread *t);
    // Counts one step of the current run; over the budget the run fails.
    void step();

    // ---- driving (driver only)
    // Runs phone threads until every thread waits with nothing due. In virtual time the
    // clock jumps to each next wake-up of a sleep (timers and notifications on the way
    // come due in order). A time notification that is due fires: it leaves the store and
    // its application starts, one at a time, in time order, each when the phone is idle.
    // Reaching idle commits the persistent state.
    // Returns false, with a message in last_failure(), when the step budget ran out.
    bool run_until_idle();
    // Moves the clock on by ms, running everything that falls due on the way. While the
    // phone sleeps (below) the clock goes straight from one notification to the next, and
    // timers that came due meanwhile fire once when it wakes, as after a suspend.
    bool advance(std::uint64_t ms);
    // Whether the phone, idle, would sleep now: its screen off, waking only for a
    // notification or a key. The device decides (a phone left at its home screen sleeps).
    void set_sleep_check(std::function<bool()> sleeps) { sleeps_ = std::move(sleeps); }
    const std::string &last_failure() const { return failure_; }
    bool idle() const;
    // Ends every process: unowned top-level windows get WM_CLOSE, and what has not ended
    // after the phone's grace period is killed.
    void power_off(std::uint64_t grace_ms = 2000);
    // How power_off asks the programs to close (the window manager sends WM_CLOSE).
    void on_power_off(std::function<void()> ask_to_close);
    // Ends every process at once and lets every host leave; nothing runs after
    // it. The phone's composition calls it before it takes down what the processes' exit
    // hooks use; the destructor calls it too.
    void shut_down();

    // While one lives, the platform calls of the driver that made it go to this phone, not
    // to the newest made on that thread: what a phone does of its own on the driver (its
    // shell taking a key or telling its soft keys, its window dump) stays its own while a
    // newer phone lives. A phone thread keeps its own phone.
    class Answering {
    public:
        explicit Answering(Scheduler &scheduler);
        ~Answering();
        Answering(const Answering &) = delete;
        Answering &operator=(const Answering &) = delete;

    private:
        Scheduler &scheduler_;
    };

    // ---- time
    std::uint64_t now_ms() const;  // the phone clock, ms since boot
    void local_time(SYSTEMTIME &st) const;
    // The local time as milliseconds since 1970-01-01 00:00 (as if it were UTC).
    std::int64_t local_epoch_ms() const { return boot_epoch_ms_ + static_cast<std::int64_t>(now_ms()); }
    void set_local_time(int year, int month, int day, int hour, int minute);
    // Moves the clock to a local time to the millisecond, as SetLocalTime does: timers keep
    // their waits, notifications come due by the new time.
    void set_local_time(const SYSTEMTIME &st);

    // ---- handles and named objects
    HANDLE create_mutex(std::u16string_view name, bool &already_exists);
    bool close_handle(HANDLE h);
    std::size_t handle_count(DWORD pid) const;
    HANDLE process_handle(DWORD target_pid);
    Process *process_of_handle(HANDLE h);

protected:
    // Made as the scheduler of a phone's kernel (phone/kernel/kernel.h), which binds the
    // making thread to the phone until it ends.
    Scheduler(Config &config, EventLog &log, Faults &faults);
    ~Scheduler();

private:
    Thread *pass_baton_locked(std::unique_lock<std::mutex> &lock);
    void hand_over_and_wait(std::unique_lock<std::mutex> &lock, Thread *self);
    // Goes from the stack `from` to the stack `to`, on which `next` runs (null: the driver,
    // or a host with no process).
    void switch_stacks(Fiber &from, Fiber &to, Thread *next);
    void end_process(Process &p, int code);
    // A host to run a new process's main thread on: an idle one, or a new one.
    struct Host;
    Host *take_host();
    bool run_ready_locked(std::unique_lock<std::mutex> &lock);
    bool reached_idle(std::unique_lock<std::mutex> &lock);
    // The earliest wake-up of a waiting thread; with `idle` the waits that leave the phone
    // idle too, and the next time notification; with `timers` false not the idle waits.
    std::uint64_t next_wake_locked(bool idle, bool timers = true) const;
    void wake_due_locked();
    // The phone's clock at which a notification's local time comes (0 for one passed).
    std::uint64_t clock_ms_of(const SYSTEMTIME &local) const;
    // Fires the next notification when it is due; false when none is.
    bool fire_due_notification();

    mutable std::mutex mutex_;
    Thread driver_;
    std::thread::id driver_thread_;     // the thread the phone was made on, bound to it
    Fiber driver_stack_;                // the driver's own stack, where runs come back to
    Scheduler *driver_host_ = nullptr;  // what the driver's OS thread answered to before a run
    Thread *running_ = nullptr;
    std::deque<Thread *> ready_;
    // The stacks that run processes' main threads, one process after another: a process
    // that ends leaves its host waiting for the next, so that starting a program (an alarm
    // that rings, say) makes no new stack.
    struct Host {
        std::unique_ptr<Fiber> stack;
        std::function<void()> job;  // the process to run; empty when the kernel shuts down
    };
    std::vector<std::unique_ptr<Host>> hosts_;  // every one made
    std::vector<Host *> idle_hosts_;            // those waiting for a process
    std::vector<std::unique_ptr<Process>> processes_;
    std::map<std::string, ProgramInfo, std::less<>> programs_;
    std::vector<std::function<void(Process &)>> exit_hooks_;
    std::vector<std::pair<std::string, std::function<std::size_t(DWORD)>>> exit_counters_;
    std::vector<std::function<void()>> power_off_hooks_;
    DWORD next_pid_ = 0x100;
    DWORD next_tid_ = 0x1000;

    std::uint64_t clock_ms_ = 0;      // virtual clock
    std::int64_t boot_epoch_ms_ = 0;  // local time at boot, ms since 1970 (as if UTC)
    std::chrono::steady_clock::time_point real_start_;
    std::uint64_t steps_ = 0;
    std::uint64_t run_budget_end_ = 0;
    bool over_budget_ = false;
    std::string failure_;
    bool switching_off_ = false;  // a phone switching off fires no notification
    std::function<bool()> sleeps_;

    struct HandleEntry {
        DWORD pid;
        std::u16string mutex_name;
        DWORD target_pid = 0;  // for a process handle
    };
    std::map<std::uintptr_t, HandleEntry> handles_;
    std::uintptr_t next_handle_ = 0x104;

    Config &config_;
    EventLog &log_;
    Faults &faults_;
    Notifications *notifications_ = nullptr;
    std::function<HINSTANCE(const ProgramInfo &)> load_instance_;
    std::function<void()> on_idle_;
};

// The scheduler of the calling thread's phone: a phone thread's own, or on a driver the
// newest phone made on that thread that still lives. Aborts on a thread of no phone.
Scheduler &calling_scheduler();
// The process of the calling phone thread; null on a driver.
Process *calling_process();

}  // namespace phone
