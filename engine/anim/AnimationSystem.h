#pragma once
// AnimationSystem: the world's animation step. Animators and Animations
// register with it while enabled (world.System<AnimationSystem>() is made by
// the first one); after Update each frame it advances them by the scaled
// frame time, in the order they were enabled: states move on, transitions are
// taken, poses are written to the parts and events call the game's code.
// At time scale 0 nothing moves and no event fires.

#include <cstddef>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace ew {

class AnimatedBehaviour;
class World;

class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(World& /*world*/) {}

    int Order() const override { return SystemOrder::Animation; }
    void Animate(World& world, float deltaTime) override;

    void Register(AnimatedBehaviour& player);
    void Unregister(AnimatedBehaviour& player);
    std::size_t PlayerCount() const;

private:
    std::vector<AnimatedBehaviour*> players_;  // null where unregistered during a pass
    bool animating_ = false;
};

}  // namespace ew
