#pragma once
// The things a routine can wait for (see Routine.h for how routines run).

#include <functional>
#include <utility>

#include "engine/core/Routine.h"
#include "engine/core/RoutineRecord.h"

namespace ew {

namespace detail {
// Records what the suspended routine waits for; defined in RoutineScheduler.cpp.
void SuspendOn(Routine::Handle leaf, WaitKind kind, double seconds, std::function<bool()> predicate);

template <WaitKind Kind>
struct SimpleWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle leaf) const { SuspendOn(leaf, Kind, 0.0, {}); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes after the next physics step (once per fixed step of 0.02 s).
struct WaitFixed : detail::SimpleWait<WaitKind::Fixed> {};
// Resumes in the next frame, after Update.
struct WaitFrame : detail::SimpleWait<WaitKind::Frame> {};
// Resumes at the end of the frame, after rendering.
struct WaitEndOfFrame : detail::SimpleWait<WaitKind::EndOfFrame> {};

// Resumes once this much scaled game time has passed (never while time scale is 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle leaf) const {
        detail::SuspendOn(leaf, WaitKind::Seconds, seconds, {});
    }
    void await_resume() const noexcept {}
};

// Resumes once this much real time has passed, whatever the time scale.
struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle leaf) const {
        detail::SuspendOn(leaf, WaitKind::Realtime, seconds, {});
    }
    void await_resume() const noexcept {}
};

// Resumes in the first frame (after Update) in which the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle leaf) {
        detail::SuspendOn(leaf, WaitKind::Until, 0.0, std::move(predicate));
    }
    void await_resume() const noexcept {}
};

}  // namespace ew
