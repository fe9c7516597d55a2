/*
 * Builds a one-shot particle effect and removes it by age. Spawn creates the object, starts its
 * sparks and sets the lifetime by style; Update then ages it, drives the light that only the
 * finish style has, and destroys the object, whose child light hangs below it.
 */
#include "board/FeedbackBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"

FeedbackBurst& FeedbackBurst::Spawn(ew::World& world, const ew::Vector3& position, Style style) {
    ew::GameObject& object = world.CreateObject(style == Style::Pickup ? "Pickup Sparkles" : "Finish Glow");
    object.transform().SetPosition(position);
    auto& sparks = object.AddComponent<ew::ParticleSystem>();
    sparks.looping = false;
    // No steady stream: the sparks come only from the timed bursts set below.
    sparks.emissionRate = 0.0f;
    if (style == Style::Pickup) {
        sparks.startColor = ew::Color(1.0f, 0.86f, 0.52f, 1.0f);
        sparks.bursts = {{0.0f, 26}};
        sparks.startLifetime = 0.8f;
        sparks.startSpeed = 1.1f;
        sparks.startSize = 0.07f;
        sparks.shapeRadius = 0.18f;
        sparks.gravity = -1.6f;  // they float up
        sparks.seed = 17;
    } else {
        sparks.startColor = ew::Color(1.0f, 0.78f, 0.46f, 1.0f);
        // The second burst comes as the glow peaks; its sparks end near 0.35 + 1.5 = 1.85 s,
        // inside the 2.4 s lifetime.
        sparks.bursts = {{0.0f, 60}, {0.35f, 40}};
        sparks.duration = 0.6f;
        sparks.startLifetime = 1.5f;
        sparks.startSpeed = 1.8f;
        sparks.startSize = 0.09f;
        sparks.shapeRadius = 0.35f;
        sparks.gravity = -0.8f;
        sparks.seed = 29;
    }
    sparks.Play();
    auto& burst = object.AddComponent<FeedbackBurst>();
    burst.style_ = style;
    burst.lifetime_ = style == Style::Pickup ? PICKUP_SECONDS : FINISH_SECONDS;
    if (style == Style::Finish) {
        ew::GameObject& lightObject = world.CreateObject("Glow", &object.transform());
        lightObject.transform().SetLocalPosition(ew::Vector3(0.0f, 0.8f, 0.0f));
        auto& light = lightObject.AddComponent<ew::Light>();
        light.type = ew::LightType::Point;
        light.color = ew::Color(1.0f, 0.80f, 0.50f, 1.0f);
        // Starts dark; Update raises it from the first frame.
        light.intensity = 0.0f;
        light.range = 4.0f;
        burst.glow_ = &light;
    }
    return burst;
}

void FeedbackBurst::Update() {
    age_ += ew::Time::deltaTime();
    if (ew::Light* light = glow_.get()) {
        // Swells in a third of a second, then fades over the rest.
        const float rise = std::clamp(age_ / 0.35f, 0.0f, 1.0f);
        const float fall = std::clamp(1.0f - (age_ - 0.35f) / (lifetime_ - 0.35f), 0.0f, 1.0f);
        // The factor 1.4 with the cap holds full brightness until `fall` drops below about 0.71,
        // near 0.94 s. At 1.375 s `fall` is 0.5, giving 2.2 * 0.7 = 1.54.
        light->intensity = FINISH_GLOW * rise * std::min(1.0f, fall * 1.4f);
    }
    if (age_ >= lifetime_) world()->Destroy(gameObject());
}
