/*
 * Copies scene values into a particle system and lets other scripts play it by naming the object.
 * The copy is made once, in Awake, so changing a field later does not reach the system. PlayOn and
 * PlayingOn search in the same way, through SystemOn.
 */
#include "board/CellParticles.h"

#include <algorithm>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

void CellParticles::DescribeFields(ew::FieldTable& f) {
    f.Add("Color", Color);
    f.Add("Rate", Rate);
    f.Add("Burst", Burst);
    f.Add("Duration", Duration);
    f.Add("Looping", Looping);
    f.Add("PlayOnAwake", PlayOnAwake);
    f.Add("Lifetime", Lifetime);
    f.Add("Speed", Speed);
    f.Add("Size", Size);
    f.Add("Radius", Radius);
    f.Add("Gravity", Gravity);
    f.Add("Seed", Seed);
}

void CellParticles::Awake() {
    // A copy of an object that was already set up keeps the copied system.
    if (gameObject().GetComponent<ew::ParticleSystem>()) return;
    auto& ps = gameObject().AddComponent<ew::ParticleSystem>();
    ps.startColor = Color;
    ps.emissionRate = Rate;
    ps.bursts.clear();
    // The burst sits at time 0 of the cycle; a count of 0 or less adds none.
    if (Burst > 0) ps.bursts.push_back({0.0f, Burst});
    ps.duration = Duration;
    ps.looping = Looping;
    ps.playOnAwake = PlayOnAwake;
    ps.startLifetime = Lifetime;
    ps.startSpeed = Speed;
    ps.startSize = Size;
    ps.shapeRadius = Radius;
    ps.gravity = Gravity;
    // Raised to 1 before the cast, since a seed of -1 would otherwise wrap to 4294967295.
    ps.seed = static_cast<std::uint32_t>(std::max(Seed, 1));
    if (!PlayOnAwake) ps.Stop();
}

namespace {
// A system on the object itself wins over those on its children.
ew::ParticleSystem* SystemOn(ew::GameObject* object) {
    if (!object) return nullptr;
    if (auto* ps = object->GetComponent<ew::ParticleSystem>()) return ps;
    return object->GetComponentInChildren<ew::ParticleSystem>(false);
}
}  // namespace

void CellParticles::PlayOn(ew::GameObject* object) {
    if (ew::ParticleSystem* ps = SystemOn(object)) ps->Play();
}

bool CellParticles::PlayingOn(ew::GameObject* object) {
    ew::ParticleSystem* ps = SystemOn(object);
    return ps && ps->isPlaying();
}
