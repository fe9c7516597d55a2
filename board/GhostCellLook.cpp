/*
 * Maps a colour to its drawn value channel by channel; EmissionFor works on that result, not on
 * the raw colour.
 */
#include "board/GhostCellLook.h"

namespace {

float LookChannel(float c, bool newCube) {
    if (newCube) return c > 0.0f ? c * GhostCellLook::NEW_COLOR_UP_NUM : GhostCellLook::NEW_COLOR_DOWN_NUM;
    return c > 0.0f ? c * GhostCellLook::COLOR_UP_NUM : GhostCellLook::COLOR_DOWN_NUM;
}

float EmissionChannel(float c) {
    // The two-part floor of 0.3137 stays under 0.5, so a dark channel never glows, while a full
    // one does.
    return c > 0.5f ? GhostCellLook::EMISSION_COLOR : 0.0f;
}

}  // namespace

ew::Color GhostCellLook::GenerateColor(const ew::Color& color, bool newCube) {
    return {LookChannel(color.r, newCube), LookChannel(color.g, newCube), LookChannel(color.b, newCube),
            1.0f};
}

ew::Color GhostCellLook::EmissionFor(const ew::Color& look) {
    return {EmissionChannel(look.r), EmissionChannel(look.g), EmissionChannel(look.b), 1.0f};
}
