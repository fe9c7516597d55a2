#pragma once
// LanternColors: the colour arithmetic of the lantern and the orbs.
//
// The lantern has its own pure colour (red, green or blue). A carried orb adds
// its colour channel by channel, each capped at 1, so a red lantern with a
// green orb shines yellow. Black (0, 0, 0, 1) means "no orb". Ghost cells are
// solid when one of their colours equals the lantern's resulting colour, with
// ew::Color's tolerant equality.
//
//   ew::Color shown = LanternColors::NewColor(LanternColors::Pure(LightState::Red), orb);
//   LightState next = LanternColors::Next(state, /*rightHand=*/true);
//
// Every function takes any input: out-of-range channels are clamped by the
// sum only from above (a negative channel stays negative), an unknown state
// value reads as Red.

#include <vector>

#include "engine/core/Math.h"
#include "hero/LightState.h"

class LanternColors {
public:
    LanternColors() = delete;

    // (min(a.r + b.r, 1), min(a.g + b.g, 1), min(a.b + b.b, 1), 1).
    static ew::Color NewColor(const ew::Color& a, const ew::Color& b);
    // The pure colour of a lantern state.
    static ew::Color Pure(LightState state);
    // One place on in the right-hand order (Red, Green, Blue) or the left-hand
    // order (Red, Blue, Green).
    static LightState Next(LightState state, bool rightHand);
    // The state a change in that direction came from: the inverse of Next.
    static LightState Previous(LightState state, bool rightHand);
    // No orb is carried.
    static bool IsBlack(const ew::Color& color) { return color == ew::Color::Black(); }
    // Some colour of `colors` equals `color`.
    static bool Contains(const std::vector<ew::Color>& colors, const ew::Color& color);
    // Linear blend from `from` to `to`; the factor is clamped to 0..1.
    static ew::Color Lerp(const ew::Color& from, const ew::Color& to, float factor);
};
