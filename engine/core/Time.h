#pragma once
// Time: the clock of the current world, as game code reads it. Inside a
// physics step deltaTime is the fixed step and time is the step's time, so
// code that runs in both places measures the same way.

#include <cstdint>

namespace ew {

class Time {
public:
    static float deltaTime();
    static float fixedDeltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float fixedTime();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);  // 0 pauses physics steps and scaled waits
    static std::int64_t frameCount();
};

}  // namespace ew
