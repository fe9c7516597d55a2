/*
 * Writes a binding in its config form: `+`, `-` or nothing for sign 0, then `key:` or `pad:`, then
 * the input's name.
 */
#include "engine/input/InputBinding.h"

namespace ew {

std::string InputBinding::ToText() const {
    std::string text = sign > 0 ? "+" : (sign < 0 ? "-" : "");
    switch (device) {
        case Device::Key:
            return text + "key:" + KeyName(key);
        case Device::PadButton:
            return text + "pad:" + PadButtonName(padButton);
        case Device::PadAxis:
            return text + "pad:" + PadAxisName(padAxis);
    }
    return text;
}

}  // namespace ew
