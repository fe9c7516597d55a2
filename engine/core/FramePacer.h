#pragma once
// FramePacer: how long the idle game may sleep. When a frame drew nothing new
// (RenderSystem::drewLastFrame), the platform's loop waits for input or for
// the moment the world next needs its clock, whichever comes first:
//   - the next fixed step (the accumulator's remainder at the time scale),
//   - the earliest routine waiting for seconds or real time,
//   - at once when a routine waits for the next frame, the end of a frame
//     or a condition (such routines see every frame, drawn or not),
//   - and otherwise at most `longest` seconds (a paused game).
// Frames still run with the real time that passed, so fixed steps, routines
// and every game result are exactly those of a loop that never slept: only
// drawing is left out. A Redraw request made after the render point also
// wakes the loop at once.
//
//   double wait = ew::FramePacer::IdleWait(world, 0.25);
//   SDL_WaitEventTimeout(nullptr, ms(wait));   // input ends the wait early
//
// Never negative; a time scale of 0 (paused) waits only for real-time waits.

#include <cstdint>

namespace ew {

class World;

class FramePacer {
public:
    static double IdleWait(World& world, double longest);
    // How long the loop sleeps after a frame that drew nothing: the idle wait,
    // but never so short that frames run faster than the display shows them
    // (`interval` seconds, less the `spent` seconds this frame took). A
    // routine waiting frame after frame (a condition, the next frame) would
    // otherwise spin the loop thousands of times a second for a picture that
    // does not change. Input still ends the sleep at once.
    static double SleepAfterUndrawnFrame(double idleWait, double interval, double spent);
    // Remembers the Redraw count a frame was drawn (or skipped) with, so a
    // later request can wake the loop.
    static void NoteRendered();
};

}  // namespace ew
