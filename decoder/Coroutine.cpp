// The coroutine over the POSIX context calls. Its stack is mapped on demand,
// large enough for whatever the body calls (a window's event handling
// included). A switch saves the context it leaves and sets the other one
// (not swapcontext, which AddressSanitizer warns about on every run); under
// AddressSanitizer every switch of stacks is announced to it.
#include "Coroutine.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <ucontext.h>

#if defined(__SANITIZE_ADDRESS__)
#define LORVENIX_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LORVENIX_FIBER_ASAN 1
#endif
#endif
#ifdef LORVENIX_FIBER_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

constexpr std::size_t StackBytes = std::size_t(8) << 20;

// Saves the running context into save and continues in target; returns
// once save is set again.
void SwitchContext(ucontext_t& save, const ucontext_t& target) {
    volatile bool switched = false;
    getcontext(&save);
    if (!switched) {
        switched = true;
        setcontext(&target);
    }
}

} // namespace

struct Coroutine::Contexts {
    ucontext_t caller{};
    ucontext_t body{};
    // The caller's stack, as the sanitizer needs it to switch back.
    const void* callerStack = nullptr;
    std::size_t callerStackSize = 0;
    void* fakeStack = nullptr;
};

Coroutine::Coroutine(std::function<void()> body)
    : body_(std::move(body)), contexts_(std::make_unique<Contexts>()) {
    stack_ = mmap(nullptr, StackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (stack_ == MAP_FAILED) throw std::bad_alloc();
}

Coroutine::~Coroutine() { munmap(stack_, StackBytes); }

void Coroutine::Enter(unsigned low, unsigned high) {
    auto* self = reinterpret_cast<Coroutine*>(std::uintptr_t(high) << 32 | std::uintptr_t(low));
#ifdef LORVENIX_FIBER_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &self->contexts_->callerStack, &self->contexts_->callerStackSize);
#endif
    try {
        self->body_();
    } catch (...) {
        self->failure_ = std::current_exception();
    }
    self->ended_ = true;
    self->switchOut(true);
}

void Coroutine::switchIn() {
    Contexts& c = *contexts_;
    running_ = true;
#ifdef LORVENIX_FIBER_ASAN
    void* fake = nullptr;
    __sanitizer_start_switch_fiber(&fake, stack_, StackBytes);
#endif
    SwitchContext(c.caller, c.body);
#ifdef LORVENIX_FIBER_ASAN
    __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#endif
    running_ = false;
}

void Coroutine::switchOut(bool last) {
    Contexts& c = *contexts_;
#ifdef LORVENIX_FIBER_ASAN
    __sanitizer_start_switch_fiber(last ? nullptr : &c.fakeStack, c.callerStack, c.callerStackSize);
#endif
    if (last) {
        setcontext(&c.caller);
        return;
    }
    SwitchContext(c.body, c.caller);
#ifdef LORVENIX_FIBER_ASAN
    __sanitizer_finish_switch_fiber(c.fakeStack, &c.callerStack, &c.callerStackSize);
#endif
}

void Coroutine::resume() {
    if (ended_ || running_) return;
    if (!started_) {
        started_ = true;
        Contexts& c = *contexts_;
        getcontext(&c.body);
        c.body.uc_stack.ss_sp = stack_;
        c.body.uc_stack.ss_size = StackBytes;
        c.body.uc_link = nullptr;
        const auto address = reinterpret_cast<std::uintptr_t>(this);
        makecontext(&c.body, reinterpret_cast<void (*)()>(&Coroutine::Enter), 2, unsigned(address & 0xFFFFFFFFu),
                    unsigned(address >> 32));
    }
    switchIn();
    if (failure_) {
        std::exception_ptr failure = failure_;
        failure_ = nullptr;
        std::rethrow_exception(failure);
    }
}

void Coroutine::suspend() { switchOut(false); }
