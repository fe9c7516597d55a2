/*
 * Turns play time into a time within a clip and puts events in order.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace ew {

float AnimationClip::SampleTime(double seconds) const {
    // With length 2, 5 seconds gives 1 when looping and 2 when not.
    if (length <= 0.0f || seconds <= 0.0) return 0.0f;
    if (!loop) return static_cast<float>(std::min(seconds, static_cast<double>(length)));
    return static_cast<float>(std::fmod(seconds, static_cast<double>(length)));
}

void AnimationClip::SortEvents() {
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace ew
