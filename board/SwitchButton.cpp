/*
 * Computes the height of a sinking or rising button from elapsed time alone, and writes it to the
 * object.
 */
#include "board/SwitchButton.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {
float Progress(float t, float seconds) {
    // A duration of 0 or less counts as finished, which also avoids the division; 0.1 of 0.4 s
    // gives 0.25.
    return seconds > 0.0f ? std::min(t / seconds, 1.0f) : 1.0f;
}
}  // namespace

float SwitchButton::DownHeight(float restY, float t, float seconds, float depth) {
    return restY - depth * Progress(t, seconds);
}

float SwitchButton::UpHeight(float restY, float t, float seconds, float depth) {
    return restY - depth + depth * Progress(t, seconds);
}

void SwitchButton::Place(ew::GameObject* button, float y) {
    if (!button) return;
    ew::Vector3 p = button->transform().position();
    p.y = y;
    button->transform().SetPosition(p);
}
