#pragma once
// RandomStream: a seeded random generator of its own, for things that must
// not draw from the game's shared one (Random.h). A decoration that took its
// numbers from the shared generator would change what every later draw of the
// level gives (the fox's choices, the steps' sounds) as soon as a scene gained
// or lost it, and a recorded replay would no longer play the same. A stream
// per component, seeded from where it stands, keeps both exact.
//
//   ew::RandomStream random(ew::RandomStream::Hash("Level-1-3/Flock"));
//   random.Range(0, 2)          an int in 0..1 (the maximum is excluded)
//   random.Range(-10.0f, 10.0f) a float in -10..10 (both ends included)
//
// The generator and the mapping to ranges are the shared generator's (the
// 32-bit Mersenne Twister, whose output the language fixes), so both builds
// draw the same numbers. Bad input: an int range with max <= min gives min.

#include <cstdint>
#include <random>
#include <string_view>

namespace ew {

class RandomStream {
public:
    explicit RandomStream(std::uint32_t seed = kDefaultSeed) : generator_(seed) {}

    void Seed(std::uint32_t seed) { generator_.seed(seed); }
    // Ints: min inclusive, max exclusive; returns min when max <= min.
    int Range(int min, int max);
    // Floats: both ends inclusive.
    float Range(float min, float max);
    float Value();  // 0..1 inclusive
    std::uint32_t NextUInt() { return static_cast<std::uint32_t>(generator_()); }

    // A seed from a text (FNV-1a), the same on every platform and run.
    static std::uint32_t Hash(std::string_view text, std::uint32_t start = 2166136261u);

    static constexpr std::uint32_t kDefaultSeed = 20261222u;

private:
    std::mt19937 generator_;
};

}  // namespace ew
