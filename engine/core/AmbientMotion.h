#pragma once
// AmbientMotion: marks the changes that only keep a still scene alive: an
// idle clip that loops (the raccoon breathing, a firefly bobbing, a belt's
// stripes running), a collectible bobbing and spinning. Transforms and
// materials changed while a Scope lives keep their "solid" stamps
// (Transform::solidStamp, Material::solidVersion), so the renderer can tell a
// frame in which nothing but ambient motion changed, and the idle game draws
// those at a reduced rate (RenderSystem::SetAmbientRate). Nothing else
// changes: the values are set exactly as without the scope, so game logic,
// physics and replays never see a difference.
//
//   { ew::AmbientMotion::Scope ambient;  transform().Rotate(...); }
//
// Lights set through their setters inside a scope (Light::SetRange, a
// candle's flicker) keep their solid stamp too, and a body marked
// Rigidbody::ambient (a flock) is moved by the physics step inside one.
// Scopes nest; game code reacting to something (an animation event, input)
// must run outside them. Gameplay that moves by itself (a pit's doors, a
// gate, a snail) is not ambient: the player times moves by it.

namespace ew {

class AmbientMotion {
public:
    class Scope {
    public:
        Scope() { ++Depth(); }
        ~Scope() { --Depth(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
    static bool Active() { return Depth() > 0; }

private:
    static int& Depth() {
        static int depth = 0;
        return depth;
    }
};

}  // namespace ew
