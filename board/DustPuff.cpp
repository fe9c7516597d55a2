#include "board/DustPuff.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace {

const std::shared_ptr<ew::Mesh>& PuffMesh() {
    static const std::shared_ptr<ew::Mesh> mesh = ew::Mesh::Sphere(1.0f, 10, 6);
    return mesh;
}

// Each ring turns by a golden angle per cell it lands on, so two landings in
// a row do not look stamped out of one mould. The turn comes from the place
// alone (no counter kept between levels), so an undo's replay or any replay
// of the level lays the same rings.
float TurnAt(const ew::Vector3& position) {
    const int cellX = static_cast<int>(std::lround(position.x));
    const int cellZ = static_cast<int>(std::lround(position.z));
    const int step = ((cellX * 31 + cellZ * 17) % 97 + 97) % 97;
    return static_cast<float>(step) * 2.39996f;
}

}  // namespace

DustPuff& DustPuff::Spawn(ew::World& world, const ew::Vector3& position, const ew::Color& color) {
    ew::GameObject& object = world.CreateObject("Landing Dust");
    object.transform().SetPosition(position);
    DustPuff& dust = object.AddComponent<DustPuff>();
    dust._color = color;
    dust._turn = TurnAt(position);
    for (int i = 0; i < PUFFS; ++i) {
        ew::GameObject& puff = world.CreateObject("Puff", &object.transform());
        puff.AddComponent<ew::MeshFilter>(PuffMesh());
        auto& renderer = puff.AddComponent<ew::MeshRenderer>();
        renderer.castShadows = false;
        ew::Material material("Unlit");
        material.SetColor(color);
        renderer.SetMaterials({material});
        dust._puffs.emplace_back(renderer);
    }
    dust.Pose();
    return dust;
}

void DustPuff::Update() {
    _age += ew::Time::deltaTime();
    if (_age >= SECONDS) {
        world()->Destroy(gameObject());
        return;
    }
    Pose();
}

void DustPuff::Pose() {
    const float t = std::clamp(_age / SECONDS, 0.0f, 1.0f);
    const float out = 1.0f - (1.0f - t) * (1.0f - t);  // fast, then slowing
    const float radius = START_RADIUS + (END_RADIUS - START_RADIUS) * out;
    const float size = START_SIZE + (END_SIZE - START_SIZE) * out;
    // In at once, then thinning out.
    const float alpha = OPACITY * std::min(t * 10.0f, 1.0f) * (1.0f - t) * (1.0f - t);
    for (int i = 0; i < PUFFS; ++i) {
        ew::MeshRenderer* puff = _puffs[static_cast<std::size_t>(i)].get();
        if (!puff) continue;
        // Alternate puffs a little nearer and lower, so the ring is not a bead necklace.
        const float nearer = (i % 2 == 0) ? 1.0f : 0.8f;
        const float a = _turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(PUFFS);
        ew::Transform& place = puff->transform();
        place.SetLocalPosition(ew::Vector3(std::sin(a) * radius * nearer, 0.02f + 0.09f * out * nearer,
                                           std::cos(a) * radius * nearer));
        place.SetLocalScale(ew::Vector3(size * 1.3f, size, size * 1.3f) * nearer);
        ew::Color c = _color;
        c.a = alpha;
        puff->material(0).SetColor(c);
    }
}
