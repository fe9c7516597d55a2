#pragma once
// AnimatorCondition: one test on a parameter that a transition needs. Bools
// and triggers use If (set / true) and IfNot (false); floats and ints compare
// with a threshold.

namespace ew {

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = 0;  // index in the controller's parameters
    ConditionMode mode = ConditionMode::If;
    double threshold = 0.0;
};

}  // namespace ew
