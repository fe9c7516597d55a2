#pragma once
// OrbState: the orb (firefly) action the hero is in the middle of. The hero's
// animations call Controller::ChangeColor() at the right moment of each
// action, and the state tells it which fade to run:
//
//   None             no orb action: ChangeColor() is a lantern colour change
//   Pick             taking the orb within reach
//   PickAfterChange  second half of an exchange: the new orb's colour fades in
//   Drop             dropping the carried orb on the hero's cell
//   Change           first half of an exchange: the carried colour fades out

#include <cstdint>

enum class OrbState : int32_t {
    None = 0,
    Pick = 1,
    PickAfterChange = 2,
    Drop = 3,
    Change = 4,
};
