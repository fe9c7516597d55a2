#pragma once
// AmbienceRandom: the random numbers of one ambience component. Birds,
// drifting objects and flickering lights never draw from the game's shared
// generator (ew::Random): if they did, a scene that gained a flock would give
// every later draw of the level (the fox's choices, the footstep sounds)
// other numbers, and its recorded replays would no longer play the same.
// Each component has a stream of its own, seeded on its first draw from the
// active scene's name, the kind of component, the path of its object and
// where that object stands; so a scene's ambience is the same on every run.
//
//   AmbienceRandom random_{"BirdFly"};                  // a member
//   const float x = random_.Of(*this).Range(-10.0f, 10.0f);
//
// Draw first in Start or later (while a scene wakes, the scene manager still
// names the scene before it). Without a scene manager the name is empty. A
// copy (a prefab instantiated) is seeded afresh from its own place.

#include <cstdint>
#include <string_view>

#include "engine/core/RandomStream.h"

namespace ew {
class Component;
}

class AmbienceRandom {
public:
    explicit AmbienceRandom(std::string_view kind) : kind_(kind) {}
    AmbienceRandom(const AmbienceRandom& other) : kind_(other.kind_) {}
    AmbienceRandom& operator=(const AmbienceRandom& other) {
        kind_ = other.kind_;
        seeded_ = false;
        return *this;
    }

    // The stream, seeded from `owner` on the first call.
    ew::RandomStream& Of(const ew::Component& owner);
    bool seeded() const { return seeded_; }

    static std::uint32_t SeedFor(const ew::Component& owner, std::string_view kind);

private:
    std::string_view kind_;  // a literal of the owning class
    ew::RandomStream stream_;
    bool seeded_ = false;
};
