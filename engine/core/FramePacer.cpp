/*
 * Turns the world's clock and its routines' deadlines into a sleep length for a loop whose frame
 * drew nothing, while the request count saved by NoteRendered decides whether sleeping is allowed
 * at all.
 */
#include "engine/core/FramePacer.h"

#include <algorithm>

#include "engine/core/FrameClock.h"
#include "engine/core/Redraw.h"
#include "engine/core/World.h"

namespace ew {

namespace {
std::uint64_t g_seenRequests = 0;
}  // namespace

void FramePacer::NoteRendered() {
    g_seenRequests = Redraw::Requests();
}

double FramePacer::IdleWait(World& world, double longest) {
    if (Redraw::Requests() != g_seenRequests) return 0.0;
    const FrameClock& clock = world.clock();
    double wait = std::max(longest, 0.0);
    if (clock.timeScale > 0.0) {
        // Converts scaled time left into real seconds: with 0.015 accumulated at a scale of 0.5,
        // (0.02 - 0.015) / 0.5 gives 0.01.
        const double untilStep = (FrameClock::kFixedStep - clock.fixedAccumulator) / clock.timeScale;
        wait = std::min(wait, std::max(untilStep, 0.0));
    }
    wait = std::min(wait, world.routines().SecondsUntilDue());
    return std::max(wait, 0.0);
}

double FramePacer::SleepAfterUndrawnFrame(double idleWait, double interval, double spent) {
    return std::max({idleWait, interval - spent, 0.0});
}

}  // namespace ew
