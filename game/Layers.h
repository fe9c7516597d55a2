#pragma once
// Layers: the scene layer numbers the game's code tests.
//
// Only one is tested: UI, the layer of the user-interface widgets. A tap ray
// that meets an object on it before any ground cell does not move the hero.

#include <cstdint>

namespace Layers {

inline constexpr int32_t UI = 5;

}  // namespace Layers
