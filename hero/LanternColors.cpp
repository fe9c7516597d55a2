/*
 * Stateless colour helpers: a lantern state is stepped through a three-place cycle, turned into a
 * pure colour, and mixed with an orb's colour. The result can then be looked up in a list or faded
 * toward another colour.
 */
#include "hero/LanternColors.h"

#include <algorithm>

ew::Color LanternColors::NewColor(const ew::Color& a, const ew::Color& b) {
    // Adding black changes no channel within range, so carrying no orb needs no special case.
    // Alpha is set to 1 whatever the inputs hold.
    return {std::min(a.r + b.r, 1.0f), std::min(a.g + b.g, 1.0f), std::min(a.b + b.b, 1.0f), 1.0f};
}

ew::Color LanternColors::Pure(LightState state) {
    switch (state) {
        case LightState::Green:
            return ew::Color::Green();
        case LightState::Blue:
            return ew::Color::Blue();
        case LightState::Red:
            break;
    }
    return ew::Color::Red();
}

LightState LanternColors::Next(LightState state, bool rightHand) {
    switch (state) {
        case LightState::Green:
            return rightHand ? LightState::Blue : LightState::Red;
        case LightState::Blue:
            return rightHand ? LightState::Red : LightState::Green;
        case LightState::Red:
            break;
    }
    return rightHand ? LightState::Green : LightState::Blue;
}

LightState LanternColors::Previous(LightState state, bool rightHand) {
    // Stepping with the other hand undoes a step: right-handed Green goes to Blue, and left-handed
    // Blue goes back to Green.
    return Next(state, !rightHand);
}

bool LanternColors::Contains(const std::vector<ew::Color>& colors, const ew::Color& color) {
    return std::find(colors.begin(), colors.end(), color) != colors.end();
}

ew::Color LanternColors::Lerp(const ew::Color& from, const ew::Color& to, float factor) {
    // Without the clamp, a fade timer running past its end would overshoot the target colour.
    const float k = std::clamp(factor, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k,
            from.a + (to.a - from.a) * k};
}
