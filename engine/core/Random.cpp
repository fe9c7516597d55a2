#include "engine/core/Random.h"

#include <random>

namespace ew {

namespace {
constexpr std::uint32_t kDefaultSeed = 20261222u;
std::mt19937& Generator() {
    static std::mt19937 generator(kDefaultSeed);
    return generator;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
}

void Random::Reset() {
    Generator().seed(kDefaultSeed);
}

std::uint32_t Random::NextUInt() {
    return static_cast<std::uint32_t>(Generator()());
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Reject the top sliver so every value is equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t draw;
    do {
        draw = NextUInt();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + draw % span);
}

float Random::Value() {
    return static_cast<float>(static_cast<double>(NextUInt()) / 4294967295.0);
}

float Random::Range(float min, float max) {
    return static_cast<float>(min + (static_cast<double>(max) - min) *
                                        (static_cast<double>(NextUInt()) / 4294967295.0));
}

}  // namespace ew
