/*
 * Keeps an orb's light, sparkles and body in one colour and starts its animation at a random
 * phase. Writing `color` alone changes nothing visible until SetMatColor copies it to the parts.
 */
#include "board/Firefly.h"

#include "board/GhostCellScript.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

void Firefly::DescribeFields(ew::FieldTable& f) {
    f.Add("color", color);
    f.Add("lightColor", lightColor);
    f.Add("particle", particle);
    f.Add("matRenderer", matRenderer);
    f.Add("ghostCell", ghostCell);
}

void Firefly::Start() {
    // Drawn before the animator is looked up, so an orb takes one random number with or without
    // one.
    startTime = ew::Random::Range(0.0f, 1.0f);
    if (ew::Animator* animator = gameObject().GetComponentInChildren<ew::Animator>()) {
        if (animator->controller()) animator->Play("Firefly", 0, startTime);
    }
    SetMatColor();
}

void Firefly::SetMatColor() {
    if (lightColor) lightColor->color = color;
    if (particle) particle->startColor = ew::Color(color.r, color.g, color.b, 0.5f);
    if (matRenderer) matRenderer->material(0).SetColor("_BaseColor", color);
}
