#pragma once
// EngineSystem: an engine layer that the frame loop calls at its fixed points
// (input, physics, animation, rendering, saving, scene loading). Systems are
// added to a World in the order they should run within each point.

namespace ew {

class World;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame(World& /*world*/) {}            // first thing in a frame (input)
    virtual void FixedStep(World& /*world*/) {}             // after FixedUpdate (physics, contacts)
    virtual void Animate(World& /*world*/, float /*dt*/) {} // after Update and its routines
    virtual void Render(World& /*world*/) {}                // after LateUpdate
    virtual void EndFrame(World& /*world*/) {}              // after destroys (scene loads, saving)
    virtual void Shutdown(World& /*world*/) {}              // the world is about to be torn down
};

}  // namespace ew
