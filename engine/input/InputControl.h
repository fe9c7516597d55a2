#pragma once
// InputControl: one named button or axis of the control config ("Submit",
// "Vertical") with the physical inputs bound to it, and the config line that
// defined it (for messages).

#include <string>
#include <vector>

#include "engine/input/InputBinding.h"

namespace ew {

struct InputControl {
    std::string name;
    std::vector<InputBinding> bindings;
    int line = 0;
};

}  // namespace ew
