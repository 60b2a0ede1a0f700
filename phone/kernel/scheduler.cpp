// The scheduler: processes and threads under one baton, the stacks they run on, both
// clocks, handles and named objects.
#include "phone/kernel/scheduler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "phone/kernel/calendar.h"
#include "phone/kernel/faults.h"
#include "phone/kernel/loader.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/utf.h"

namespace phone {

namespace {
// A notification whose application could not start fires again this much later.
constexpr std::int64_t kRetryStartMs = 60 * 1000;
// The phone the code running on an OS thread belongs to. A phone thread belongs to the
// scheduler that runs it (each switch to it says so). A driver belongs to the phones made on
// it, newest first: a phone binds the thread it is made on until it ends, and the one made
// before it answers again then.
thread_local Scheduler *t_host = nullptr;
thread_local std::vector<Scheduler *> t_driven;
thread_local Thread *t_current = nullptr;  // the phone thread running; null on the driver

}  // namespace

Scheduler &calling_scheduler() {
    if (t_host) return *t_host;
    if (t_driven.empty()) {
        std::fprintf(stderr, "phone: a platform function was called on a thread of no phone\n");
        std::abort();
    }
    return *t_driven.back();
}

Process *calling_process() { return t_current ? t_current->process : nullptr; }

Scheduler::Scheduler(Config &config, EventLog &log, Faults &faults) : config_(config), log_(log), faults_(faults) {
    driver_.is_driver = true;
    driver_.state = Thread::State::Running;
    driver_.doing = "driving";
    driver_.fiber = &driver_stack_;
    running_ = &driver_;
    real_start_ = std::chrono::steady_clock::now();
    boot_epoch_ms_ = epoch_ms_from_civil(config_.year, config_.month, config_.day, config_.hour, config_.minute);
    driver_thread_ = std::this_thread::get_id();
    t_driven.push_back(this);
}

Scheduler::~Scheduler() {
    shut_down();
    if (std::this_thread::get_id() != driver_thread_) {
        // The binding is the making thread's own: another thread cannot undo it.
        std::fprintf(stderr, "phone: a phone must end on the thread that made it\n");
        std::abort();
    }
    std::erase(t_driven, this);
}

Scheduler::Answering::Answering(Scheduler &scheduler) : scheduler_(scheduler) { t_driven.push_back(&scheduler_); }

Scheduler::Answering::~Answering() {
    // The last entry of this phone is this binding's (one the phone's end took is gone).
    auto it = std::find(t_driven.rbegin(), t_driven.rend(), &scheduler_);
    if (it != t_driven.rend()) t_driven.erase(std::next(it).base());
}

void Scheduler::shut_down() {
    // End whatever still runs, then let every host leave.
    switching_off_ = true;
    for (auto &p : processes_)
        if (p->running) kill(*p);
    Config &c = config_;
    c.step_budget = UINT64_MAX / 4;
    run_until_idle();
    // Every host waits for its next process now; told that none comes, each leaves for good.
    for (Host *host : idle_hosts_) {
        host->job = nullptr;
        switch_stacks(driver_stack_, *host->stack, nullptr);
    }
    idle_hosts_.clear();
    hosts_.clear();
}

// ---------------------------------------------------------------- programs and processes

void Scheduler::add_program(ProgramInfo info) {
    std::string name = info.name;
    programs_[name] = std::move(info);
}

const ProgramInfo *Scheduler::find_program(std::string_view name) const {
    // Program names are file names on the device: case does not matter, nor ".exe".
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (key.size() > 4 && key.ends_with(".exe")) key.resize(key.size() - 4);
    if (auto slash = key.find_last_of("\\/"); slash != std::string::npos) key = key.substr(slash + 1);
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : &it->second;
}

Process *Scheduler::start(std::string_view name, std::u16string cmdline) {
    const ProgramInfo *info = find_program(name);
    std::string program = info ? info->name : std::string(name);
    bool ok = info && !faults_.faulted(faults::of(faults::kStart, program));
    std::shared_ptr<LoadedProgram> image;
    if (ok && !info->module.empty()) {
        try {
            image = std::make_shared<LoadedProgram>(info->module);
        } catch (const LoadError &error) {
            // As on the device when a program's file is missing or does not load: the start fails.
            std::fprintf(stderr, "phone: %s\n", error.what());
            ok = false;
        }
    }
    if (!ok) {
        log_.log("start", {{"program", program}, {"cmdline", to_utf8(cmdline)}, {"pid", 0}, {"ok", false}});
        return nullptr;
    }
    auto proc = std::make_unique<Process>();
    Process *p = proc.get();
    p->pid = next_pid_;
    next_pid_ += 4;
    p->name = info->name;
    p->cmdline = std::move(cmdline);
    p->started_at = now_ms();
    p->main = std::make_unique<Thread>();
    p->main->id = next_tid_;
    next_tid_ += 4;
    p->main->process = p;
    p->main->state = Thread::State::Ready;
    p->image = std::move(image);
    processes_.push_back(std::move(proc));
    if (load_instance_) p->instance = load_instance_(*info);
    log_.log("start", {{"program", p->name}, {"cmdline", to_utf8(p->cmdline)}, {"pid", p->pid}, {"ok", true}});
    Host *host = take_host();
    p->main->fiber = host->stack.get();
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(p->main.get());
    }
    ProgramEntry entry = p->image ? p->image->entry() : info->entry;
    // The host runs it when the baton first reaches the thread.
    host->job = [this, p, entry, host] {
        Thread *self = p->main.get();
        int code = -1;
        if (!self->killed) {
            try {
                std::u16string line = p->cmdline;
                line.push_back(u'\0');
                code = entry(p->instance, nullptr, line.data(), SW_SHOW);
            } catch (const ThreadKilled &) {
                code = -1;
            }
        }
        end_process(*p, code);
        // Everything the process held is released: its copy of the program goes, running
        // the program's static destructors as the process's last code.
        p->image.reset();
        std::unique_lock lock(mutex_);
        self->state = Thread::State::Done;
        self->doing = "ended";
        // The host is free again before the baton goes on, so the next start can take it;
        // it goes on from here with the next process, or to leave.
        idle_hosts_.push_back(host);
        Thread *next = pass_baton_locked(lock);
        lock.unlock();
        switch_stacks(*host->stack, *next->fiber, next->is_driver ? nullptr : next);
    };
    return p;
}

Scheduler::Host *Scheduler::take_host() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_hosts_.empty()) {
            Host *host = idle_hosts_.back();
            idle_hosts_.pop_back();
            return host;
        }
    }
    Host *host = hosts_.emplace_back(std::make_unique<Host>()).get();
    host->stack = std::make_unique<Fiber>([this, host] {
        for (;;) {
            std::function<void()> job = std::move(host->job);
            host->job = nullptr;
            if (!job) break;
            job();
        }
        // The phone shuts down (shut_down came here from the driver): back to it for good.
        t_current = nullptr;
        t_host = driver_host_;
        host->stack->leave_for(driver_stack_);
    });
    return host;
}

void Scheduler::end_process(Process &p, int code) {
    p.exit_code = code;
    std::vector<LogField> fields{{"program", p.name}, {"pid", p.pid}, {"code", code}};
    for (auto &[field, count] : exit_counters_) fields.emplace_back(field, static_cast<std::int64_t>(count(p.pid)));
    fields.emplace_back("handles", static_cast<std::int64_t>(handle_count(p.pid)));
    log_.log("exit", std::move(fields));
    for (auto &hook : exit_hooks_) hook(p);
    for (auto it = handles_.begin(); it != handles_.end();)
        it = it->second.pid == p.pid ? handles_.erase(it) : std::next(it);
    p.running = false;
}

Process *Scheduler::find_process(DWORD pid) {
    for (auto &p : processes_)
        if (p->pid == pid) return p.get();
    return nullptr;
}

std::vector<Process *> Scheduler::processes() {
    std::vector<Process *> out;
    for (auto &p : processes_) out.push_back(p.get());
    return out;
}

Thread *Scheduler::current_thread() { return t_current ? t_current : &driver_; }
Process *Scheduler::current_process() { return t_current ? t_current->process : nullptr; }
DWORD Scheduler::current_pid() { return t_current ? t_current->process->pid : 0; }
bool Scheduler::on_driver() const { return t_current == nullptr; }

void Scheduler::kill(Process &p) {
    if (!p.running || !p.main) return;
    p.main->killed = true;
    wake(p.main.get());
}

void Scheduler::on_process_exit(std::function<void(Process &)> hook) { exit_hooks_.push_back(std::move(hook)); }

void Scheduler::count_at_exit(std::string field, std::function<std::size_t(DWORD pid)> count) {
    exit_counters_.emplace_back(std::move(field), std::move(count));
}

// ---------------------------------------------------------------- the baton

// Chooses the thread that runs next; the caller switches to it once it has let go of the lock.
Thread *Scheduler::pass_baton_locked(std::unique_lock<std::mutex> &) {
    if (!ready_.empty()) {
        Thread *next = ready_.front();
        ready_.pop_front();
        next->state = Thread::State::Running;
        running_ = next;
    } else {
        running_ = &driver_;
    }
    return running_;
}

void Scheduler::hand_over_and_wait(std::unique_lock<std::mutex> &lock, Thread *self) {
    Thread *next = pass_baton_locked(lock);
    lock.unlock();
    switch_stacks(*self->fiber, *next->fiber, next->is_driver ? nullptr : next);
    lock.lock();
}

// The thread that runs next answers to this phone from now on; the driver to whatever its OS
// thread answered to before the run left it. Whoever switches back here says who runs then.
void Scheduler::switch_stacks(Fiber &from, Fiber &to, Thread *next) {
    if (&from == &driver_stack_) driver_host_ = t_host;
    t_current = next;
    t_host = &to == &driver_stack_ ? driver_host_ : this;
    from.switch_to(to);
}

bool Scheduler::wait(std::string doing, std::uint64_t timeout_ms, bool idle) {
    Thread *self = current_thread();
    if (self->is_driver) {
        // The driver never blocks: a timed wait moves the clock on, running what falls due.
        if (timeout_ms != UINT64_MAX) advance(timeout_ms);
        return false;
    }
    std::unique_lock lock(mutex_);
    if (self->killed) throw ThreadKilled{};
    self->doing = std::move(doing);
    self->state = Thread::State::Waiting;
    self->timed_out = false;
    self->wake_at = timeout_ms == UINT64_MAX ? UINT64_MAX : now_ms() + timeout_ms;
    self->idle_wait = idle;
    hand_over_and_wait(lock, self);
    self->wake_at = UINT64_MAX;
    self->idle_wait = false;
    if (self->killed) throw ThreadKilled{};
    return !self->timed_out;
}

void Scheduler::wake(Thread *t) {
    if (!t || t->is_driver) return;
    std::lock_guard lock(mutex_);
    if (t->state == Thread::State::Waiting) {
        t->state = Thread::State::Ready;
        ready_.push_back(t);
    }
}

void Scheduler::step() {
    ++steps_;
    if (steps_ <= run_budget_end_ || on_driver() || over_budget_) return;
    Thread *self = current_thread();
    over_budget_ = true;
    std::ostringstream msg;
    msg << "the phone did not reach idle within " << config_.step_budget << " steps: thread " << self->id
        << " of program \"" << self->process->name << "\" (pid " << self->process->pid << ") was " << self->doing;
    failure_ = msg.str();
    self->killed = true;
    throw ThreadKilled{};
}

std::uint64_t Scheduler::next_wake_locked(bool idle, bool timers) const {
    std::uint64_t next = UINT64_MAX;
    for (auto &p : processes_)
        if (p->main && p->main->state == Thread::State::Waiting && (!p->main->idle_wait || (idle && timers)))
            next = std::min(next, p->main->wake_at);
    // A phone switching off fires no notification, so none is a wake-up: one that is due
    // would otherwise keep the phone from idle for ever.
    if (idle && !switching_off_ && notifications_)
        if (const Notification *n = notifications_->next_due()) next = std::min(next, clock_ms_of(n->start));
    return next;
}

std::uint64_t Scheduler::clock_ms_of(const SYSTEMTIME &local) const {
    std::int64_t at = epoch_ms_of(local);
    return at > boot_epoch_ms_ ? static_cast<std::uint64_t>(at - boot_epoch_ms_) : 0;
}

bool Scheduler::fire_due_notification() {
    const Notification *due = switching_off_ || !notifications_ ? nullptr : notifications_->next_due();
    if (!due || clock_ms_of(due->start) > now_ms()) return false;
    Notification n = *due;
    notifications_->take(n.handle);
    // As the platform does: the notification is gone, its application runs with its arguments.
    log_.log("notification-fire", {{"handle", static_cast<std::int64_t>(n.handle)},
                                   {"application", to_utf8(n.application)},
                                   {"arguments", to_utf8(n.arguments)},
                                   {"time", format_date_time(n.start, DateTimeText::Seconds)}});
    if (!start(to_utf8(n.application), n.arguments)) {
        // An application that cannot start would lose what the notification was for (an
        // alarm): it stays, with its handle, and fires again a minute later.
        SYSTEMTIME retry{};
        civil_from_epoch_ms(local_epoch_ms() + kRetryStartMs, retry);
        notifications_->put_back(std::move(n), retry);
    }
    return true;
}

void Scheduler::wake_due_locked() {
    std::uint64_t now = now_ms();
    for (auto &p : processes_) {
        Thread *t = p->main.get();
        if (t && t->state == Thread::State::Waiting && t->wake_at <= now) {
            t->timed_out = true;
            t->state = Thread::State::Ready;
            ready_.push_back(t);
        }
    }
}

bool Scheduler::run_ready_locked(std::unique_lock<std::mutex> &lock) {
    if (ready_.empty()) return false;
    driver_.state = Thread::State::Waiting;
    hand_over_and_wait(lock, &driver_);
    driver_.state = Thread::State::Running;
    return true;
}

bool Scheduler::run_until_idle() {
    if (!on_driver()) return true;  // a phone thread is already running the phone
    run_budget_end_ = steps_ + config_.step_budget;
    over_budget_ = false;
    failure_.clear();
    std::unique_lock lock(mutex_);
    for (;;) {
        if (run_ready_locked(lock)) {
            if (over_budget_) return false;
            continue;
        }
        lock.unlock();
        bool fired = fire_due_notification();
        lock.lock();
        if (fired) continue;
        std::uint64_t any = next_wake_locked(true);
        if (any > now_ms()) {
            // Only a sleep keeps the phone from idle; in virtual time the clock goes to it
            // through whatever else falls due on the way.
            if (next_wake_locked(false) == UINT64_MAX) return reached_idle(lock);
            if (!config_.virtual_time) return true;  // nothing due yet; the front end comes back on its next frame
            clock_ms_ = std::max(clock_ms_, any);
        }
        wake_due_locked();
    }
}

// A run that reached idle (every thread waits, no wake-up pending) is whole: what it
// changed is committed now, as one unit.
bool Scheduler::reached_idle(std::unique_lock<std::mutex> &lock) {
    lock.unlock();
    if (on_idle_) on_idle_();
    return true;
}

bool Scheduler::advance(std::uint64_t ms) {
    if (!run_until_idle()) return false;
    std::uint64_t target = now_ms() + ms;
    for (;;) {
        std::uint64_t next;
        bool asleep = config_.virtual_time && sleeps_ && sleeps_();
        {
            std::unique_lock lock(mutex_);
            next = next_wake_locked(true, !asleep);
            if (next > target) break;
            clock_ms_ = std::max(clock_ms_, next);
            wake_due_locked();
        }
        if (!run_until_idle()) return false;
    }
    if (config_.virtual_time) clock_ms_ = std::max(clock_ms_, target);
    return run_until_idle();
}

bool Scheduler::idle() const {
    std::lock_guard lock(mutex_);
    if (!ready_.empty()) return false;
    for (auto &p : processes_)
        if (p->main && p->main->state == Thread::State::Waiting && p->main->wake_at != UINT64_MAX &&
            !p->main->idle_wait)
            return false;
    return true;
}

void Scheduler::on_power_off(std::function<void()> ask_to_close) {
    power_off_hooks_.push_back(std::move(ask_to_close));
}

void Scheduler::power_off(std::uint64_t grace_ms) {
    switching_off_ = true;
    for (auto &ask_to_close : power_off_hooks_) ask_to_close();
    run_until_idle();
    std::uint64_t waited = 0;
    auto any_running = [&] {
        return std::any_of(processes_.begin(), processes_.end(), [](auto &p) { return p->running; });
    };
    while (any_running() && waited < grace_ms) {
        advance(100);
        waited += 100;
    }
    for (auto &p : processes_)
        if (p->running) kill(*p);
    run_until_idle();
}

// ---------------------------------------------------------------- time

std::uint64_t Scheduler::now_ms() const {
    if (config_.virtual_time) return clock_ms_;
    auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - real_start_);
    return clock_ms_ + static_cast<std::uint64_t>(real.count());
}

void Scheduler::local_time(SYSTEMTIME &st) const {
    civil_from_epoch_ms(boot_epoch_ms_ + static_cast<std::int64_t>(now_ms()), st);
}

void Scheduler::set_local_time(int year, int month, int day, int hour, int minute) {
    boot_epoch_ms_ = epoch_ms_from_civil(year, month, day, hour, minute) - static_cast<std::int64_t>(now_ms());
}

void Scheduler::set_local_time(const SYSTEMTIME &st) {
    boot_epoch_ms_ = epoch_ms_of(st) + st.wMilliseconds - static_cast<std::int64_t>(now_ms());
}

// ---------------------------------------------------------------- handles

HANDLE Scheduler::create_mutex(std::u16string_view name, bool &already_exists) {
    already_exists = false;
    if (faults_.faulted(faults::kCreateMutex)) return nullptr;
    if (!name.empty())
        for (auto &[h, e] : handles_)
            if (e.mutex_name == name) already_exists = true;
    std::uintptr_t value = next_handle_;
    next_handle_ += 4;
    handles_[value] = HandleEntry{current_pid(), std::u16string(name)};
    return reinterpret_cast<HANDLE>(value);
}

bool Scheduler::close_handle(HANDLE h) {
    auto it = handles_.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == handles_.end() || it->second.pid != current_pid()) return false;
    handles_.erase(it);
    return true;
}

HANDLE Scheduler::process_handle(DWORD target_pid) {
    std::uintptr_t value = next_handle_;
    next_handle_ += 4;
    handles_[value] = HandleEntry{current_pid(), {}, target_pid};
    return reinterpret_cast<HANDLE>(value);
}

Process *Scheduler::process_of_handle(HANDLE h) {
    auto it = handles_.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == handles_.end() || it->second.target_pid == 0) return nullptr;
    return find_process(it->second.target_pid);
}

std::size_t Scheduler::handle_count(DWORD pid) const {
    return static_cast<std::size_t>(
        std::count_if(handles_.begin(), handles_.end(), [&](auto &e) { return e.second.pid == pid; }));
}

}  // namespace phone
