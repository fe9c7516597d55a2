#pragma once
// LightState: the lantern's own colour, without any carried orb. The player
// cycles it Red -> Green -> Blue -> Red (right-hand order) or the other way
// round (left-hand order); LanternColors turns a state into its pure colour.
// Values are fixed because the lantern state is compared as a plain integer.

#include <cstdint>

enum class LightState : int32_t {
    Red = 0,
    Green = 1,
    Blue = 2,
};
