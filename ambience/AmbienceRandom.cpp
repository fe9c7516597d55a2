#include "ambience/AmbienceRandom.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace {

std::string PathOf(const ew::Transform& transform) {
    std::string path = transform.gameObject().Name();
    for (const ew::Transform* t = transform.parent(); t; t = t->parent())
        path = t->gameObject().Name() + "/" + path;
    return path;
}

// Millimetres: two objects a hair apart still differ, rounding noise does not.
std::string Millimetres(float value) {
    return std::to_string(std::llround(static_cast<double>(value) * 1000.0));
}

}  // namespace

ew::RandomStream& AmbienceRandom::Of(const ew::Component& owner) {
    if (!seeded_) {
        stream_.Seed(SeedFor(owner, kind_));
        seeded_ = true;
    }
    return stream_;
}

std::uint32_t AmbienceRandom::SeedFor(const ew::Component& owner, std::string_view kind) {
    std::string text;
    if (const ew::World* world = owner.gameObject().world()) {
        if (const ew::SceneManager* scenes = world->FindSystem<ew::SceneManager>())
            text = scenes->ActiveSceneName();
    }
    const ew::Transform& transform = owner.gameObject().transform();
    const ew::Vector3 at = transform.position();
    text += "|";
    text += kind;
    text +=
        "|" + PathOf(transform) + "|" + Millimetres(at.x) + " " + Millimetres(at.y) + " " + Millimetres(at.z);
    return ew::RandomStream::Hash(text);
}
