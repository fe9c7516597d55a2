#pragma once
// Routine: a resumable routine written as a C++20 coroutine. Long actions of
// the game (a move across one cell, a fade, a camera turn) are routines that
// wait between their steps:
//
//   ew::Routine Door::Open() {
//       for (int i = 0; i < 25; ++i) { Lower(0.04f); co_await ew::WaitFixed{}; }
//       co_await Settle();            // runs another routine to its end
//   }
//   handle_ = StartRoutine(Open()); ... StopRoutine(handle_);
//
// A routine belongs to the behaviour it was started on (Behaviour::StartRoutine)
// and never outlives it: stopping it by handle, StopAllRoutines, deactivating
// the object and destroying it all end it. Starting runs the routine at once up
// to its first wait. Stopping a routine from inside itself is safe: it runs on
// to its next wait and ends there.
//
// The waits (Waits.h): WaitFixed (after the next physics step), WaitFrame (next
// frame, after Update), WaitSeconds (scaled game time), WaitRealtime (unscaled),
// WaitUntil (a predicate, checked every frame after Update), WaitEndOfFrame.

#include <cstdint>
#include <utility>

#include "engine/core/Coroutine.h"

namespace ew {

struct RoutineRecord;

// Names a started routine; only the behaviour that owns it can stop it.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    // Handing control to an awaited routine and back goes through the
    // scheduler's resume loop (a trampoline) rather than symmetric transfer:
    // WebAssembly without tail calls cannot guarantee the latter, and the
    // loop keeps the stack flat either way.
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle self) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineRecord* record = nullptr;        // the started routine this frame runs in
        coro::coroutine_handle<> continuation;  // the routine awaiting this one, if any

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    // Awaiting a routine runs it to its end inside the awaiting one.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        void await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    ChildAwaiter operator co_await() const& noexcept { return {handle_}; }
    ChildAwaiter operator co_await() const&& noexcept { return {handle_}; }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

}  // namespace ew
