#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace ew {

ParticleSystem::ParticleSystem() : mesh_(std::make_shared<Mesh>()) {
    material().SetShader("Particles");
}

// A copy (an instantiated template) starts empty with its own quads.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      startColor(other.startColor),
      startSize(other.startSize),
      startSpeed(other.startSpeed),
      startLifetime(other.startLifetime),
      emissionRate(other.emissionRate),
      bursts(other.bursts),
      duration(other.duration),
      looping(other.looping),
      playOnAwake(other.playOnAwake),
      gravity(other.gravity),
      shapeRadius(other.shapeRadius),
      maxParticles(other.maxParticles),
      seed(other.seed),
      mesh_(std::make_shared<Mesh>()) {}

void ParticleSystem::Play() {
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    state_ = seed ? seed : 1;
    // Bursts due at time 0 go out at once, so a restart shows on this frame.
    for (const ParticleBurst& burst : bursts) {
        if (burst.time <= 0.0f) Emit(burst.count);
    }
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
    meshDirty_ = true;
}

float ParticleSystem::NextFloat() {
    // xorshift32: cheap, and private to this system so it never disturbs the
    // game's own random sequence.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / 16777215.0f;
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = world() ? transform().position() : Vector3(0.0f);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction uniform on the sphere; the start point inside the shape.
        const float z = NextFloat() * 2.0f - 1.0f;
        const float a = NextFloat() * 6.2831853f;
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const Vector3 dir(s * std::cos(a), z, s * std::sin(a));
        Particle p;
        p.position = origin + dir * (std::max(shapeRadius, 0.0f) * std::cbrt(NextFloat()));
        p.velocity = dir * std::max(startSpeed, 0.0f);
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = std::max(startSize, 0.0f);
        particles_.push_back(p);
    }
    meshDirty_ = true;
}

void ParticleSystem::Simulate(float dt) {
    dt = std::max(dt, 0.0f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (playing_) {
        const float before = cycleTime_;
        cycleTime_ += dt;
        for (const ParticleBurst& burst : bursts) {
            if (burst.time > before && burst.time <= cycleTime_) Emit(burst.count);
        }
        emitDebt_ += std::max(emissionRate, 0.0f) * dt;
        const int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
        if (cycleTime_ >= std::max(duration, 1e-3f)) {
            if (looping) {
                cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
                for (const ParticleBurst& burst : bursts) {
                    if (burst.time <= cycleTime_) Emit(burst.count);
                }
            } else {
                playing_ = false;
            }
        }
    }
    meshDirty_ = true;
}

const Mesh& ParticleSystem::mesh() const {
    if (meshDirty_) RebuildMesh();
    return *mesh_;
}

void ParticleSystem::RebuildMesh() const {
    meshDirty_ = false;
    auto& vertices = mesh_->vertices();
    auto& indices = mesh_->indices();
    // Every quad's two triangles follow one pattern: the indices only grow
    // or shrink with the count, the vertices are written in place.
    const std::size_t count = particles_.size();
    for (std::size_t q = indices.size() / 6; q < count; ++q) {
        const auto base = static_cast<std::uint32_t>(q * 4);
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    indices.resize(count * 6);
    vertices.resize(count * 4);
    const Vector2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    Vertex* out = vertices.data();
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        // Grow in quickly, fade out slowly: reads as a soft sparkle.
        const float alpha = std::min(t * 8.0f, 1.0f) * (1.0f - t) * (1.0f - t);
        Color c = startColor;
        c.a *= alpha;
        for (const Vector2& corner : corners) {
            out->position = p.position;
            // The normal carries the corner offset; the particle shader turns
            // it to face the camera.
            out->normal = Vector3(corner * p.size, 0.0f);
            out->uv = corner + Vector2(0.5f);
            out->color = c;
            ++out;
        }
    }
    mesh_->MarkChanged();
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake) {
        Clear();
        Play();
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

}  // namespace ew
