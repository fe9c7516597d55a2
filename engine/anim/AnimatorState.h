#pragma once
// AnimatorState: a state of an animator state machine: the clip it plays (by
// name in the AnimationLibrary) and how fast.

#include <string>

namespace ew {

struct AnimatorState {
    std::string name;
    std::string clip;  // clip name in the library; a state whose clip is missing plays 1 s of nothing
    float speed = 1.0f;
};

}  // namespace ew
