/*
 * Maps raw 32-bit generator output to int and float ranges, and hashes text into seeds.
 */
#include "engine/core/RandomStream.h"

namespace ew {

int RandomStream::Range(int min, int max) {
    if (max <= min) return min;
    // Subtracts in 64 bits because max - min can overflow an int, as from INT_MIN to INT_MAX.
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Reject the top sliver so every value is equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t draw;
    // For a span of 6 the limit is 4294967292, a multiple of 6, so the four draws from there up
    // are repeated.
    do {
        draw = NextUInt();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + draw % span);
}

float RandomStream::Value() {
    return static_cast<float>(static_cast<double>(NextUInt()) / 4294967295.0);
}

float RandomStream::Range(float min, float max) {
    return static_cast<float>(min + (static_cast<double>(max) - min) *
                                        (static_cast<double>(NextUInt()) / 4294967295.0));
}

std::uint32_t RandomStream::Hash(std::string_view text, std::uint32_t start) {
    std::uint32_t hash = start;
    for (const char c : text) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace ew
