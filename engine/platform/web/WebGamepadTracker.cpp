/*
 * Keeps the last reported state of one pad and compares each new sample with it, pushing an event
 * for each difference it reports. The sample is first turned into our axis order, with sticks and
 * triggers in one array, then buttons and axes are compared in two passes.
 */
#include "engine/platform/web/WebGamepadTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/web/WebInputMap.h"

namespace ew {

namespace {

// The finite test must come first: std::clamp would let a NaN through. Infinity also becomes 0,
// not the nearer limit.
float Clean(float v, float low, float high) {
    return std::isfinite(v) ? std::clamp(v, low, high) : 0.0f;
}

}  // namespace

void WebGamepadTracker::Update(const WebGamepadSample& sample, std::vector<InputEvent>& out) {
    // Where each of our axes stands in this sample (all at rest when the pad is gone).
    std::array<float, kPadAxisCount> axes{};
    if (sample.connected) {
        for (int i = 0; i < WebGamepadSample::kAxes; ++i) {
            const auto axis = WebPadAxisFromIndex(i);
            float v = Clean(sample.axes[static_cast<std::size_t>(i)], -1.0f, 1.0f);
            if (*axis == PadAxis::LeftY || *axis == PadAxis::RightY) v = -v;
            axes[static_cast<std::size_t>(*axis)] = v;
        }
        axes[static_cast<std::size_t>(PadAxis::TriggerLeft)] = Clean(sample.values[6], 0.0f, 1.0f);
        axes[static_cast<std::size_t>(PadAxis::TriggerRight)] = Clean(sample.values[7], 0.0f, 1.0f);
    }
    for (int i = 0; i < WebGamepadSample::kButtons; ++i) {
        const auto button = WebPadButtonFromIndex(i);
        if (!button) continue;
        const auto slot = static_cast<std::size_t>(i);
        // A missing pad counts as nothing pressed, so the comparison below releases what was held.
        const bool now = sample.connected && sample.pressed[slot];
        if (now != pressed_[slot])
            out.push_back(now ? InputEvent::PadDown(*button) : InputEvent::PadUp(*button));
        pressed_[slot] = now;
    }
    for (int i = 0; i < kPadAxisCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        // A return to exactly 0 is always reported, so a released stick reads as centred.
        const bool toRest = axes[slot] == 0.0f && axes_[slot] != 0.0f;
        // axes_ holds the last reported value, so slow drift adds up: from 0.500, 0.501 is silent
        // but 0.502 is reported.
        if (toRest || std::fabs(axes[slot] - axes_[slot]) >= kAxisEpsilon) {
            out.push_back(InputEvent::PadAxisMoved(static_cast<PadAxis>(i), axes[slot]));
            axes_[slot] = axes[slot];
        }
    }
}

}  // namespace ew
