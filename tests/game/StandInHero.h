#pragma once
// A stand-in for the raccoon in board tests: a kinematic body tagged as asked
// (Player by default) with the hero's two boxes, a solid one on the body and a
// trigger volume on a child, so two colliders enter whatever it reaches, as
// the real hero's do. WalkMinusZ moves it one cell toward -z in 30 frames.

#include <string>
#include <string_view>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Tags.h"
#include "tests/support/Harness.h"

inline ew::GameObject& MakeStandInHero(ew::World& world, float x, float z,
                                       std::string_view tag = Tags::Player) {
    ew::GameObject& p = world.CreateObject("StandIn");
    p.SetTag(std::string(tag));
    p.transform().SetPosition({x, 0.5f, z});
    auto& body = p.AddComponent<ew::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& box = p.AddComponent<ew::BoxCollider>();
    box.center = {0.0f, 0.525f, 0.0f};
    box.size = {0.5f, 0.75f, 0.5f};
    ew::GameObject& volume = world.CreateObject("Volume", &p.transform());
    auto& trigger = volume.AddComponent<ew::BoxCollider>();
    trigger.isTrigger = true;
    trigger.center = {0.0f, 0.3f, 0.0f};
    trigger.size = {0.4f, 0.8f, 0.4f};
    return p;
}

inline void WalkStandInMinusZ(ew::test::Harness& h, ew::GameObject& p) {
    for (int i = 0; i < 30; ++i) {
        p.transform().Translate({0.0f, 0.0f, -1.0f / 30.0f}, ew::Space::World);
        h.Step();
    }
}
