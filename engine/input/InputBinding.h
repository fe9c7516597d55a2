#pragma once
// InputBinding: one physical input bound to a named button or axis in the
// control config, written there as `[+|-]device:Name`:
//   key:Return        a key            (buttons; axes need a sign: +key:Up)
//   pad:A             a pad button     (buttons; axes need a sign: -pad:DpadDown)
//   pad:LeftY         a pad axis       (axes, as is; -pad:LeftY reads it inverted)
//   +pad:TriggerRight a pad axis as a button, pressed beyond the dead zone on that side
// `sign` is +1 or -1 where a sign was written or is implied, 0 where it means nothing.

#include <string>

#include "engine/input/Key.h"
#include "engine/input/PadAxis.h"
#include "engine/input/PadButton.h"

namespace ew {

struct InputBinding {
    enum class Device { Key, PadButton, PadAxis };

    Device device = Device::Key;
    Key key = Key::A;
    PadButton padButton = PadButton::A;
    PadAxis padAxis = PadAxis::LeftX;
    int sign = 0;

    // The binding as the config writes it, e.g. "+key:Up".
    std::string ToText() const;

    friend bool operator==(const InputBinding&, const InputBinding&) = default;
};

}  // namespace ew
