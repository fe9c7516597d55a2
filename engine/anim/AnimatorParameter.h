#pragma once
// AnimatorParameter: a named input of an animator state machine that game
// code sets ("Moving", "Grounded", "TurnRight"). A bool holds until changed; a
// trigger is set by SetTrigger and cleared when a transition uses it (or by
// ResetTrigger); floats and ints feed comparisons.

#include <string>

namespace ew {

enum class AnimatorParameterType { Bool, Trigger, Float, Int };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    double defaultValue = 0.0;  // bools and triggers: 0 or 1
};

}  // namespace ew
