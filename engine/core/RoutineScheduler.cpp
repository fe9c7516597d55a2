/*
 * Runs coroutines on behalf of their owners and decides in which pass each one continues. Start
 * puts the coroutine in a record and runs it at once; a wait inside it reaches Suspend, which
 * stores what to wait for, and a later pass asks IsDue and calls Resume. The leaf of a record is
 * the coroutine to resume next, while the root is the one Retire destroys. Ended records stay in
 * the list, marked not alive, until Compact frees them, so references held further up the stack
 * remain valid.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/core/Waits.h"

namespace ew {

// Only notes where control goes next; the loop in Resume makes the switch, so a long chain of
// awaited routines does not deepen the stack.
void Routine::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& promise = self.promise();
    RoutineRecord* record = promise.record;
    if (!record) return;
    if (promise.continuation) {
        // Back to the routine that awaited this one.
        record->leaf = promise.continuation;
        record->handOff = true;
    } else {
        record->finished = true;
    }
}

void Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& childPromise = child.promise();
    assert(!childPromise.continuation && "a routine can be awaited only once");
    childPromise.record = parent.promise().record;
    childPromise.continuation = parent;
    if (RoutineRecord* record = childPromise.record) {
        record->leaf = child;
        record->handOff = true;
    }
}

void Routine::promise_type::unhandled_exception() {
    // The game's logic does not throw; an exception escaping a routine is a bug.
    Log::Error("an exception escaped a routine");
    std::abort();
}

void detail::SuspendOn(Routine::Handle leaf, WaitKind kind, double seconds, std::function<bool()> predicate) {
    RoutineRecord* record = leaf.promise().record;
    assert(record && "a wait was awaited outside a started routine");
    record->scheduler->Suspend(*record, leaf, kind, seconds, std::move(predicate));
}

RoutineScheduler::~RoutineScheduler() {
    // Retire takes each record out of its owner's list before the records are freed, so an owner
    // with live routines must still exist here.
    for (auto& record : records_) {
        if (record->alive) Retire(*record);
    }
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    auto record = std::make_unique<RoutineRecord>();
    record->id = nextId_++;
    record->scheduler = this;
    record->owner = &owner;
    record->root = handle;
    record->leaf = handle;
    // Must be set before Resume: the body may reach a wait at once, and SuspendOn finds the
    // scheduler through this pointer.
    handle.promise().record = record.get();
    RoutineRecord& ref = *record;
    records_.push_back(std::move(record));
    owner.routines_.push_back(&ref);
    Resume(ref);
    return ref.alive ? RoutineHandle{ref.id} : RoutineHandle{};
}

void RoutineScheduler::Suspend(RoutineRecord& record, coro::coroutine_handle<> leaf, WaitKind kind,
                               double seconds, std::function<bool()> predicate) {
    record.leaf = leaf;
    record.wait = kind;
    record.predicate = std::move(predicate);
    // The mark is the current count of the pass that serves this kind, so a wait cannot end in the
    // pass that began it. Seconds, real time and predicates are checked in the frame pass and
    // share its counter.
    switch (kind) {
        case WaitKind::Fixed:
            record.passMark = fixedPasses_;
            break;
        case WaitKind::EndOfFrame:
            record.passMark = endPasses_;
            break;
        default:
            record.passMark = framePasses_;
            break;
    }
    if (kind == WaitKind::Seconds) record.until = clock_.time + seconds;
    if (kind == WaitKind::Realtime) record.until = clock_.realtimeSinceStartup + seconds;
}

void RoutineScheduler::Resume(RoutineRecord& record) {
    record.wait = WaitKind::None;
    record.predicate = nullptr;
    record.running = true;
    ++passDepth_;
    // Run the leaf; when it hands control to a routine it awaits (or back to
    // the one that awaited it), run that one, until something really waits.
    do {
        // Reset on each turn, or a leaf that really waits would look like another hand-off and be
        // resumed too early. A stopped routine still goes through its hand-offs until a real wait
        // or its end.
        record.handOff = false;
        record.leaf.resume();
    } while (record.handOff && !record.finished);
    --passDepth_;
    record.running = false;
    if (record.finished || record.stopped) Retire(record);
}

void RoutineScheduler::Stop(RoutineRecord& record) {
    if (!record.alive) return;
    record.stopped = true;
    // A routine that stops itself (or is stopped by something it called) is
    // still on the stack; it is retired when it next suspends.
    if (!record.running) Retire(record);
}

// Alive goes false first and the root leaves the record before it is destroyed, so a Stop called
// while the coroutine's frame is being destroyed returns early instead of destroying it twice.
void RoutineScheduler::Retire(RoutineRecord& record) {
    record.alive = false;
    if (record.owner) {
        auto& list = record.owner->routines_;
        list.erase(std::remove(list.begin(), list.end(), &record), list.end());
        record.owner = nullptr;
    }
    if (record.root) {
        auto root = std::exchange(record.root, {});
        record.leaf = {};
        root.destroy();
    }
}

// Frame times add up with rounding (thirty 1/60 s frames make 0.49999999999999994 s)
// and waits are given in single precision; a few microseconds of slack let a
// wait end in the frame that reaches its time.
constexpr double kTimeTolerance = 1e-5;

bool RoutineScheduler::IsDue(const RoutineRecord& record, WaitKind passKind) const {
    switch (record.wait) {
        case WaitKind::Fixed:
            return passKind == WaitKind::Fixed;
        case WaitKind::EndOfFrame:
            return passKind == WaitKind::EndOfFrame;
        case WaitKind::Frame:
            return passKind == WaitKind::Frame;
        case WaitKind::Seconds:
            // Example: a wait of 0.1f begun at time 0 ends at about 0.1000000015, and a clock at
            // 0.1 already counts as there.
            return passKind == WaitKind::Frame && clock_.time >= record.until - kTimeTolerance;
        case WaitKind::Realtime:
            return passKind == WaitKind::Frame &&
                   clock_.realtimeSinceStartup >= record.until - kTimeTolerance;
        case WaitKind::Until:
            return passKind == WaitKind::Frame && record.predicate && record.predicate();
        case WaitKind::None:
            return false;
    }
    return false;
}

template <class Due>
void RoutineScheduler::RunPass(std::uint64_t& passCounter, Due due) {
    ++passCounter;
    // Routines started during the pass are appended and not due yet: they
    // waited during this very pass.
    const std::size_t count = records_.size();
    // Goes by index because a resumed routine may start others, and the append can move the
    // vector's storage; the records themselves stay where they are.
    for (std::size_t i = 0; i < count; ++i) {
        RoutineRecord& record = *records_[i];
        // When the counter goes from 4 to 5, a routine that began waiting for this pass earlier
        // holds mark 4 and is asked, while one that began during pass 5 holds 5 and is left for
        // pass 6.
        if (!record.alive || record.running || record.passMark >= passCounter) continue;
        if (due(record)) Resume(record);
    }
}

void RoutineScheduler::RunFixedPass() {
    RunPass(fixedPasses_, [this](const RoutineRecord& r) { return IsDue(r, WaitKind::Fixed); });
}

void RoutineScheduler::RunFramePass() {
    RunPass(framePasses_, [this](const RoutineRecord& r) { return IsDue(r, WaitKind::Frame); });
}

void RoutineScheduler::RunEndOfFramePass() {
    RunPass(endPasses_, [this](const RoutineRecord& r) { return IsDue(r, WaitKind::EndOfFrame); });
}

void RoutineScheduler::Compact() {
    // Resume still uses its record after the coroutine returns, so freeing records during one
    // could leave it with a dangling reference.
    if (passDepth_ > 0) return;
    records_.erase(std::remove_if(records_.begin(), records_.end(), [](const auto& r) { return !r->alive; }),
                   records_.end());
}

double RoutineScheduler::SecondsUntilDue() const {
    double soonest = 1e30;
    for (const auto& r : records_) {
        if (!r->alive) continue;
        switch (r->wait) {
            case WaitKind::Frame:
            case WaitKind::Until:
            case WaitKind::EndOfFrame:
                return 0.0;
            case WaitKind::Seconds:
                // Turns scaled time into real seconds: with until 3.0, time 2.0 and scale 0.5, 2
                // real seconds are left. At scale 0 these waits are paused and left out, which
                // also avoids a division by zero.
                if (clock_.timeScale > 0.0)
                    soonest = std::min(soonest, (r->until - clock_.time) / clock_.timeScale);
                break;
            case WaitKind::Realtime:
                soonest = std::min(soonest, r->until - clock_.realtimeSinceStartup);
                break;
            case WaitKind::Fixed:
            case WaitKind::None:
                break;
        }
    }
    return std::max(soonest, 0.0);
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(), [](const auto& r) { return r->alive; }));
}

}  // namespace ew
