/*
 * Finds the keys around a time by binary search, then holds the earlier one or mixes the two.
 */
#include "engine/anim/AnimationTrack.h"

#include <algorithm>

namespace ew {

int AnimationTrack::ValueCount(TrackProperty property) {
    switch (property) {
        case TrackProperty::LocalPosition:
        case TrackProperty::LocalRotation:
        case TrackProperty::LocalScale:
            return 3;
        case TrackProperty::MaterialColor:
            return 4;
        case TrackProperty::MaterialFloat:
        case TrackProperty::Active:
            return 1;
    }
    return 1;
}

Vector4 AnimationTrack::Sample(float time) const {
    if (keys.empty()) return Vector4(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it exists because time > front.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    // Keys that share one time make a jump: the search passes them all, so the last of them
    // becomes a.
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (Steps()) return a.value;
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    // With keys -20 at 0 and 20 at 0.4, time 0.1 gives weight 0.25 and so -10.
    return glm::mix(a.value, b.value, (time - a.time) / span);
}

}  // namespace ew
