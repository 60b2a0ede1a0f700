// A phone thread's stack and the place where it stopped. The phone's threads take turns, one
// at a time, on the OS thread that drives the phone: a turn passed on is a jump from one stack
// to another in user space, with no system call and no wake-up of another OS thread.
//
// Besides the registers, a switch carries what the C++ run-time keeps per OS thread for the
// code that runs: the exceptions being handled (a thread may wait inside a catch block while
// another throws), and, under AddressSanitizer, which stack is in use.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace phone {

class Fiber {
public:
    // The calling OS thread's own stack: the context a switch from it saves, to come back to.
    Fiber();
    // A stack of its own on which `body` starts at the first switch to it. The body never
    // returns: it ends with leave_for(), having released everything it held.
    explicit Fiber(std::function<void()> body, std::size_t stack_bytes = kStackBytes);
    ~Fiber();
    Fiber(const Fiber &) = delete;
    Fiber &operator=(const Fiber &) = delete;

    // Saves where the caller (running on this fiber) is and goes on where `to` stopped (or
    // starts its body); returns when a switch comes back to this fiber.
    void switch_to(Fiber &to);
    // The last switch of a fiber whose body is done: nothing comes back to it, and it may be
    // destroyed once `to` runs.
    [[noreturn]] void leave_for(Fiber &to);

    // As large as an OS thread's default stack; only the pages a thread touches are used.
    static constexpr std::size_t kStackBytes = 8 * 1024 * 1024;

    struct State;  // fiber.cpp's

private:
    std::unique_ptr<State> state_;
};

}  // namespace phone
