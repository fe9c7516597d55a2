/*
 * Gives game code the current world's clock, looked up anew on each call, with times in single
 * precision. Only deltaTime and time switch to fixed-step values inside a physics step; the other
 * readings do not look at inFixedStep.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/World.h"

namespace ew {

namespace {
const FrameClock& Clock() {
    static const FrameClock idle;  // no world yet: everything reads zero
    World* world = World::Current();
    return world ? world->clock() : idle;
}
}  // namespace

float Time::deltaTime() {
    const FrameClock& c = Clock();
    return static_cast<float>(c.inFixedStep ? FrameClock::kFixedStep : c.deltaTime);
}
float Time::fixedDeltaTime() {
    return static_cast<float>(FrameClock::kFixedStep);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(Clock().unscaledDeltaTime);
}
float Time::time() {
    const FrameClock& c = Clock();
    return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
float Time::fixedTime() {
    return static_cast<float>(Clock().fixedTime);
}
float Time::unscaledTime() {
    return static_cast<float>(Clock().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Clock().realtimeSinceStartup);
}
float Time::timeScale() {
    return static_cast<float>(Clock().timeScale);
}
void Time::SetTimeScale(float scale) {
    // Does nothing without a world. Negative scales become 0, and so does NaN, because std::max
    // returns its first argument when the comparison is false.
    if (World* world = World::Current()) world->clock().timeScale = std::max(0.0f, scale);
}
std::int64_t Time::frameCount() {
    return Clock().frameCount;
}

}  // namespace ew
