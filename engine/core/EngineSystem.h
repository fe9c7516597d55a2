#pragma once
// EngineSystem: an engine layer that the frame loop calls at its fixed points
// (input, physics, animation, rendering, saving, scene loading). Within each
// point systems run by their Order(), lowest first (equal orders: in the order
// they were added). A world can own its systems: World::System<T>() makes the
// one T of that world on first use (T needs a constructor taking World&).

namespace ew {

class World;

namespace SystemOrder {
inline constexpr int Input = -100;
inline constexpr int Physics = 0;
inline constexpr int Animation = 10;
inline constexpr int Audio = 20;
inline constexpr int Render = 50;
inline constexpr int Scenes = 100;
inline constexpr int Preferences = 200;
}  // namespace SystemOrder

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Input reads first, physics and scenes in the middle, saving last.
    virtual int Order() const { return 0; }
    virtual void BeginFrame(World& /*world*/) {}             // first thing in a frame (input)
    virtual void FixedStep(World& /*world*/) {}              // after FixedUpdate (physics, contacts)
    virtual void Animate(World& /*world*/, float /*dt*/) {}  // after Update and its routines
    virtual void Render(World& /*world*/) {}                 // after LateUpdate
    virtual void EndFrame(World& /*world*/) {}               // after destroys (scene loads, saving)
    virtual void Shutdown(World& /*world*/) {}               // the world is about to be torn down
};

}  // namespace ew
