#pragma once
// CellParticles: the sparkles of a board mechanism (a teleport's swirl, a
// gate's dust), set up from scene values. At creation it gives its object a
// ew::ParticleSystem with these settings, unless the object has one already;
// the board's scripts then play it through PlayOn(object).
//
//   object Swirl
//       component CellParticles
//           Color 0.4 0.8 1
//           Burst 30
//           Looping false
//
// Scene values: Color, Rate (per second), Burst (particles at the start of
// each cycle), Duration, Looping, PlayOnAwake, Lifetime, Speed, Size, Radius,
// Gravity, Seed. Negative numbers count as 0 (the particle system's rule).

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace ew {
class GameObject;
}

class CellParticles : public ew::Behaviour {
public:
    ew::Color Color = ew::Color::White();
    float Rate = 0.0f;
    int Burst = 20;
    float Duration = 1.0f;
    bool Looping = false;
    bool PlayOnAwake = false;
    float Lifetime = 0.8f;
    float Speed = 1.0f;
    float Size = 0.08f;
    float Radius = 0.3f;
    float Gravity = 0.0f;
    int Seed = 1;

    CellParticles() { SkipFrameCalls(); }

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;

    // Plays the particle system on `object` (or its first one below it);
    // nothing for a missing object or one without particles.
    static void PlayOn(ew::GameObject* object);
    // Whether that particle system is playing.
    static bool PlayingOn(ew::GameObject* object);
};
