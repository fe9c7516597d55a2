#pragma once
// WebGamepadTracker: the browser's gamepads are polled, not evented; this
// turns each frame's snapshot of one pad into our change events (button
// down/up, axis moved), the same stream the desktop backend pushes.
//
//   ew::WebGamepadSample sample = ...;            // from the Gamepad API, standard layout
//   std::vector<ew::InputEvent> events;
//   tracker.Update(sample, events);               // then Input::Push each
//
// The browser counts stick Y downward; ours counts up, so Y axes are flipped.
// The standard layout's buttons 6 and 7 are analogue triggers and come out as
// the TriggerLeft / TriggerRight axes (0..1). A pad that goes away releases
// every button it held and returns its axes to rest, so nothing stays stuck.
//
// Bad input: values that are not finite count as 0; axis and trigger values
// are clamped to their ranges; buttons and axes beyond the standard layout
// are ignored. Axis changes smaller than kAxisEpsilon are not reported.

#include <array>
#include <vector>

#include "engine/input/InputEvent.h"

namespace ew {

struct WebGamepadSample {
    static constexpr int kButtons = 17;
    static constexpr int kAxes = 4;
    bool connected = false;
    std::array<bool, kButtons> pressed{};
    std::array<float, kButtons> values{};  // analogue button values, 0..1
    std::array<float, kAxes> axes{};       // -1..1, browser convention (y down)
};

class WebGamepadTracker {
public:
    static constexpr float kAxisEpsilon = 1.0f / 512.0f;

    void Update(const WebGamepadSample& sample, std::vector<InputEvent>& out);

private:
    std::array<bool, WebGamepadSample::kButtons> pressed_{};
    std::array<float, kPadAxisCount> axes_{};
};

}  // namespace ew
