#pragma once
// GhostCellLook: the colours a ghost cell is drawn with, from the colour sets
// that make it solid.
//
// A set's look colour comes from its first colour, channel by channel: a lit
// channel keeps its value (scaled down a little for the single-part cube, whose
// rim shader brightens it), a dark channel gets a faint floor so a cell never
// draws pure black. The two-part cube also glows: each bright channel of its
// look colour gets a fixed emission, the rest none.
//
//   ew::Color look = GhostCellLook::GenerateColor(ew::Color::Red(), /*newCube=*/false);
//   // (0.706, 0.157, 0.157, 1)
//
// Any colour is accepted; alpha is always 1 in the results.

#include "engine/core/Math.h"

class GhostCellLook {
public:
    GhostCellLook() = delete;

    static constexpr float COLOR_UP_NUM = 0.7058824f;     // 180/255
    static constexpr float COLOR_DOWN_NUM = 0.15686275f;  // 40/255
    static constexpr float NEW_COLOR_UP_NUM = 1.0f;
    static constexpr float NEW_COLOR_DOWN_NUM = 0.3137255f;  // 80/255
    static constexpr float EMISSION_COLOR = 0.27450982f;     // 70/255

    // Dissolve amount of the single-part cube, and cut-out of the two-part one.
    static constexpr float DISSITIVE_SOLID = 1.0f;
    static constexpr float DISSITIVE_GHOST = 0.4f;
    static constexpr float CUTOFF_SOLID = 0.7f;
    static constexpr float CUTOFF_GHOST = 0.775f;
    // Rim power of the single-part cube in hardcore mode when solid.
    static constexpr float FRESHNEL_POWER_SOLID = 20.0f;

    // Look colour of a set whose first colour is `color`.
    static ew::Color GenerateColor(const ew::Color& color, bool newCube);
    // Two-part look: the glow that goes with a look colour.
    static ew::Color EmissionFor(const ew::Color& look);
};
