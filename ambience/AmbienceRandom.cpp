#include "ambience/AmbienceRandom.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace {

// The names from the top of the scene down to the object, "Sky/BirdFlock".
// (Built by appending: GCC 12 at -O3 misreads chains of + as overlaps.)
void AppendPath(std::string& text, const ew::Transform& transform) {
    if (const ew::Transform* parent = transform.parent()) {
        AppendPath(text, *parent);
        text += '/';
    }
    text += transform.gameObject().Name();
}

// Millimetres: two objects a hair apart still differ, rounding noise does not.
void AppendMillimetres(std::string& text, char separator, float value) {
    text += separator;
    text += std::to_string(std::llround(static_cast<double>(value) * 1000.0));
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
    text += '|';
    text += kind;
    text += '|';
    AppendPath(text, transform);
    const ew::Vector3 at = transform.position();
    AppendMillimetres(text, '|', at.x);
    AppendMillimetres(text, ' ', at.y);
    AppendMillimetres(text, ' ', at.z);
    return ew::RandomStream::Hash(text);
}
