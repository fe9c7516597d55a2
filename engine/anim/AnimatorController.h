#pragma once
// AnimatorController: the data of an animator state machine: parameters,
// states, the state entered first, and the transitions between states.
// Read from assets/anim/*.anim (AnimationParser.h) into the AnimationLibrary
// and shared by every Animator that names it; immutable once shared.
//
// Transitions are tried in this order: those from any state first, then those
// of the current state, each group in written order; the first that holds is
// taken.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorParameter.h"
#include "engine/anim/AnimatorState.h"
#include "engine/anim/AnimatorTransition.h"

namespace ew {

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> transitions;

    // Index by name, or -1.
    int FindState(std::string_view stateName) const;
    int FindParameter(std::string_view parameterName) const;
};

}  // namespace ew
