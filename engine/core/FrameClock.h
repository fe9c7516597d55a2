#pragma once
// FrameClock: the time values of one world (what Time.h reports to game code).
// The fixed step is 0.02 s; the time scale slows or stops game time and the
// number of fixed steps, but not unscaled time.

#include <cstdint>

namespace ew {

class FrameClock {
public:
    static constexpr double kFixedStep = 0.02;
    // A frame longer than this counts as this long, so a stall is not followed
    // by a burst of catch-up physics steps.
    static constexpr double kMaxFrameDelta = 1.0 / 3.0;

    double time = 0.0;       // scaled game time at the current frame
    double deltaTime = 0.0;  // scaled length of the current frame
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double fixedTime = 0.0;  // game time of the current or last physics step
    double realtimeSinceStartup = 0.0;
    double timeScale = 1.0;
    double fixedAccumulator = 0.0;
    std::int64_t frameCount = 0;
    std::int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

}  // namespace ew
