#pragma once
// Random: the game's shared source of randomness, seeded so that a run can be
// repeated exactly. The generator is the standard 32-bit Mersenne Twister,
// whose output the language fixes; the mapping to ranges is our own, so the
// desktop and browser builds draw the same numbers.
//
//   Random::Range(0, 6)        an int in 0..5 (the maximum is excluded)
//   Random::Range(0.0f, 1.0f)  a float in 0..1 (the maximum is included)
//
// Things that only decorate (the ambience) draw from a RandomStream of their
// own instead, so adding one to a scene changes no draw of the game's logic.

#include <cstdint>

namespace ew {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // Back to the seed the program starts with, so a run begun later draws
    // what a fresh program would.
    static void Reset();
    // Ints: min inclusive, max exclusive; returns min when max <= min.
    static int Range(int min, int max);
    // Floats: both ends inclusive.
    static float Range(float min, float max);
    static float Value();  // 0..1 inclusive
    static std::uint32_t NextUInt();
};

}  // namespace ew
