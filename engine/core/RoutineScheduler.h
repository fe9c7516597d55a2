#pragma once
// RoutineScheduler: starts, resumes and ends the routines of one world.
// The frame loop calls the passes at fixed points of the frame; routines are
// resumed in the order they were started, so runs are reproducible.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/RoutineRecord.h"

namespace ew {

class Behaviour;
class FrameClock;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameClock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait; the returned handle is empty when
    // it already ended. The owner must be active (checked by Behaviour).
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineRecord& record);

    void RunFixedPass();       // after each physics step
    void RunFramePass();       // after Update: frames, seconds, real time, predicates
    void RunEndOfFramePass();  // after rendering
    void Compact();            // drops the records of ended routines; not during a pass

    std::size_t RunningCount() const;
    // Real seconds until some routine is due (see FramePacer): 0 when one
    // waits for a frame, the end of a frame or a condition; a very large
    // number when none waits for anything but physics steps.
    double SecondsUntilDue() const;
    const FrameClock& clock() const { return clock_; }

    // Called by the wait awaitables through the suspended routine's record.
    void Suspend(RoutineRecord& record, coro::coroutine_handle<> leaf, WaitKind kind, double seconds,
                 std::function<bool()> predicate);

private:
    void Resume(RoutineRecord& record);
    void Retire(RoutineRecord& record);
    bool IsDue(const RoutineRecord& record, WaitKind passKind) const;
    template <class Due>
    void RunPass(std::uint64_t& passCounter, Due due);

    const FrameClock& clock_;
    std::vector<std::unique_ptr<RoutineRecord>> records_;
    std::uint64_t nextId_ = 1;
    std::uint64_t fixedPasses_ = 0;
    std::uint64_t framePasses_ = 0;
    std::uint64_t endPasses_ = 0;
    int passDepth_ = 0;
};

}  // namespace ew
