/*
 * Forwards each call to one shared RandomStream, so a draw by one caller shifts what the next
 * caller gets.
 */
#include "engine/core/Random.h"

#include "engine/core/RandomStream.h"

namespace ew {

namespace {
RandomStream& Generator() {
    // Starts from kDefaultSeed, the same state that Reset restores.
    static RandomStream generator;
    return generator;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    Generator().Seed(seed);
}

void Random::Reset() {
    Generator().Seed(RandomStream::kDefaultSeed);
}

std::uint32_t Random::NextUInt() {
    return Generator().NextUInt();
}

int Random::Range(int min, int max) {
    return Generator().Range(min, max);
}

float Random::Value() {
    return Generator().Value();
}

float Random::Range(float min, float max) {
    return Generator().Range(min, max);
}

}  // namespace ew
