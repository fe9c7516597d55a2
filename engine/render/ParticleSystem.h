#pragma once
// ParticleSystem: CPU particles drawn as soft screen-facing quads (the ghost
// cells' bursts and steady sparkles, the orbs' glitter). Particles live in
// world space: moving the emitter leaves the old ones where they were.
//
//   auto& sparks = cell.AddComponent<ew::ParticleSystem>();
//   sparks.startColor = ew::Color(1, 0.3f, 0.3f);
//   sparks.bursts = {{0.0f, 24}};      // 24 at the start of each cycle
//   sparks.emissionRate = 0.0f;        // no steady stream
//
// Enabling the component (or switching its object on) restarts it when
// playOnAwake is set, which is how the game re-fires a burst. Simulation uses
// the game's frame time and a generator seeded by `seed`, so runs repeat
// exactly. Negative rates, sizes or lifetimes count as 0; at most
// maxParticles live at once (new ones are dropped beyond that).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace ew {

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
};

class ParticleSystem : public Renderer {
public:
    struct Particle {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;
    };

    Color startColor = Color::White();
    float startSize = 0.12f;
    float startSpeed = 1.0f;
    float startLifetime = 1.0f;
    float emissionRate = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    float duration = 1.0f;  // length of one cycle
    bool looping = true;
    bool playOnAwake = true;
    float gravity = 0.0f;       // units per second squared, downward
    float shapeRadius = 0.25f;  // particles start inside this sphere
    int maxParticles = 500;
    std::uint32_t seed = 1;

    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);

    void Play();
    void Stop();  // no new particles; the live ones fade out
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances by dt seconds (Update calls it with the frame's delta time).
    void Simulate(float dt);
    // The quads of the live particles in world space (rebuilt when asked
    // after a change).
    const Mesh& mesh() const;

    void OnEnable() override;
    void Update() override;

private:
    float NextFloat();  // 0..1
    void RebuildMesh() const;

    std::vector<Particle> particles_;
    std::shared_ptr<Mesh> mesh_;
    mutable bool meshDirty_ = true;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::uint32_t state_ = 1;
};

}  // namespace ew
