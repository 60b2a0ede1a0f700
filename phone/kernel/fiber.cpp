#include "phone/kernel/fiber.h"

#include <sys/mman.h>
#include <unistd.h>
#if !defined(__x86_64__)
#include <ucontext.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
#define PHONE_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PHONE_FIBER_ASAN 1
#endif
#endif
#ifdef PHONE_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace phone {

namespace {

// What the C++ run-time keeps per OS thread of the exceptions in flight (the C++ ABI's
// __cxa_eh_globals): those being handled, innermost first, and how many are thrown and not
// yet caught. Each fiber has its own while it runs.
struct ExceptionState {
    void *caught = nullptr;
    unsigned int uncaught = 0;
};

ExceptionState &exception_state() { return *reinterpret_cast<ExceptionState *>(abi::__cxa_get_globals()); }

#if !defined(__x86_64__)
[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "phone: %s failed: %s\n", what, std::strerror(errno));
    std::abort();
}
#endif

}  // namespace

#if defined(__x86_64__)
// Saves the registers a call must keep (and the floating-point control words) on the current
// stack, stores the stack pointer in *save, and goes on from the stack pointer `load`, which a
// call of its own stored, or which a new stack's first frame (below) gives.
extern "C" void phone_fiber_jump(void **save, void *load);
asm(R"(
    .text
    .p2align 4
    .globl phone_fiber_jump
    .hidden phone_fiber_jump
    .type phone_fiber_jump, @function
phone_fiber_jump:
    .cfi_startproc
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $16, %rsp
    fnstcw (%rsp)
    stmxcsr 8(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    fldcw (%rsp)
    ldmxcsr 8(%rsp)
    addq $16, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .cfi_endproc
    .size phone_fiber_jump, .-phone_fiber_jump
)");
#endif

struct Fiber::State {
#if defined(__x86_64__)
    void *sp = nullptr;  // where the fiber stopped
#else
    ucontext_t context{};
#endif
    void *mapping = nullptr;  // a stack of its own, with its guard page below it
    std::size_t mapping_bytes = 0;
    std::function<void()> body;
    ExceptionState exceptions;  // kept here while the fiber does not run
    // The stack in use, for AddressSanitizer; an OS thread's own is learnt when a switch
    // first leaves it.
    const void *stack_bottom = nullptr;
    std::size_t stack_bytes = 0;
};

namespace {

thread_local Fiber::State *t_from = nullptr;  // the fiber the last switch on this OS thread left
thread_local Fiber::State *t_to = nullptr;    // and the one it went to

// Where a switch comes out: the sanitizer learns the stack now in use, and the stack left
// behind if its bounds were not known yet.
void arrived([[maybe_unused]] void *fake_stack) {
#ifdef PHONE_FIBER_ASAN
    const void *bottom = nullptr;
    std::size_t bytes = 0;
    __sanitizer_finish_switch_fiber(fake_stack, &bottom, &bytes);
    if (t_from && t_from->stack_bytes == 0) {
        t_from->stack_bottom = bottom;
        t_from->stack_bytes = bytes;
    }
#endif
}

void start_body() {
    arrived(nullptr);
    t_to->body();
    std::fprintf(stderr, "phone: a fiber's body returned instead of leaving\n");
    std::abort();
}

}  // namespace

Fiber::Fiber() : state_(std::make_unique<State>()) {}

Fiber::Fiber(std::function<void()> body, std::size_t stack_bytes) : state_(std::make_unique<State>()) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t bytes = (stack_bytes + page - 1) / page * page + page;
    void *mapping =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "a phone thread's stack");
    // An overflow faults on the guard page instead of writing over what lies below.
    if (::mprotect(mapping, page, PROT_NONE) != 0) {
        const int error = errno;
        ::munmap(mapping, bytes);
        throw std::system_error(error, std::generic_category(), "a phone thread's stack guard");
    }
    State &s = *state_;
    s.mapping = mapping;
    s.mapping_bytes = bytes;
    s.stack_bottom = static_cast<char *>(mapping) + page;
    s.stack_bytes = bytes - page;
    s.body = std::move(body);
#if defined(__x86_64__)
    // The first jump to the stack pops this frame: the control words as they are now, the
    // kept registers zero, and a return into start_body as if it had been called from
    // nowhere (a zero return address, where unwinding ends).
    auto top = reinterpret_cast<std::uintptr_t>(s.stack_bottom) + s.stack_bytes;
    auto *frame = reinterpret_cast<std::uint64_t *>(top & ~std::uintptr_t{15}) - 10;
    std::uint16_t control = 0;
    std::uint32_t mxcsr = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    frame[0] = control;
    frame[1] = mxcsr;
    for (int i = 2; i < 8; ++i) frame[i] = 0;  // r15, r14, r13, r12, rbx, rbp
    frame[8] = reinterpret_cast<std::uint64_t>(&start_body);
    frame[9] = 0;
    s.sp = frame;
#else
    if (::getcontext(&s.context) != 0) fail("getcontext");
    s.context.uc_stack.ss_sp = static_cast<char *>(mapping) + page;
    s.context.uc_stack.ss_size = s.stack_bytes;
    s.context.uc_link = nullptr;
    ::makecontext(&s.context, start_body, 0);
#endif
}

Fiber::~Fiber() {
    if (!state_->mapping) return;
#ifdef PHONE_FIBER_ASAN
    // What the sanitizer marked on this stack would otherwise mark the next mapping made here.
    ASAN_UNPOISON_MEMORY_REGION(state_->stack_bottom, state_->stack_bytes);
#endif
    ::munmap(state_->mapping, state_->mapping_bytes);
}

void Fiber::switch_to(Fiber &to) {
    State &from = *state_;
    State &next = *to.state_;
    from.exceptions = exception_state();
    exception_state() = next.exceptions;
    t_from = &from;
    t_to = &next;
#ifdef PHONE_FIBER_ASAN
    void *fake_stack = nullptr;
    __sanitizer_start_switch_fiber(&fake_stack, next.stack_bottom, next.stack_bytes);
#else
    void *fake_stack = nullptr;
#endif
#if defined(__x86_64__)
    phone_fiber_jump(&from.sp, next.sp);
#else
    if (::swapcontext(&from.context, &next.context) != 0) fail("swapcontext");
#endif
    arrived(fake_stack);
}

void Fiber::leave_for(Fiber &to) {
    State &next = *to.state_;
    exception_state() = next.exceptions;
    t_from = state_.get();
    t_to = &next;
#ifdef PHONE_FIBER_ASAN
    // Nothing comes back: the sanitizer drops what it kept of this stack.
    __sanitizer_start_switch_fiber(nullptr, next.stack_bottom, next.stack_bytes);
#endif
#if defined(__x86_64__)
    void *unused = nullptr;
    phone_fiber_jump(&unused, next.sp);
    std::abort();
#else
    ::setcontext(&next.context);
    fail("setcontext");
#endif
}

}  // namespace phone
