#pragma once
// AnimatorTransition: a way from one state (or from any state) to another. It
// is taken when all its conditions hold and, if it has an exit time, once the
// state's normalised time has reached it (see Animator.h for the exact rule).
// A duration above 0 blends the two states' poses over that many seconds.

#include <vector>

#include "engine/anim/AnimatorCondition.h"

namespace ew {

struct AnimatorTransition {
    static constexpr int kAnyState = -1;

    int from = kAnyState;  // state index, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    double exitTime = 1.0;  // normalised: 1 is the end of the clip's first pass
    double duration = 0.0;  // crossfade seconds; 0 switches at once
    int line = 0;           // where it was written, for messages
};

}  // namespace ew
