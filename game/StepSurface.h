#pragma once
// StepSurface: the footstep family the hero plays while walking. Each cell tag
// names one (see StepSurfaceForTag in Tags.h), or Unchanged when entering that
// cell should keep whatever the hero was already stepping on (ghost cells and
// the switches sit on top of other floors).
//
//   auto sounds = StepSoundsFor(surface);   // six sound numbers
//   int32_t n = sounds[random index];
//   canvas->PlaySound(n, StepVolumeFor(surface));
//
// Unchanged has no sounds of its own: StepSoundsFor gives an empty span and
// StepVolumeFor gives 0, so a caller that forgot to resolve it plays nothing.

#include <cstdint>
#include <span>

#include "game/GameManager.h"

enum class StepSurface { Unchanged, Wood, Snow, Stone, Metal };

// The six step sound numbers of a surface; empty for Unchanged.
constexpr std::span<const int32_t> StepSoundsFor(StepSurface surface) {
    switch (surface) {
        case StepSurface::Wood:
            return GameManager::STEP_SOUNDS_WOOD;
        case StepSurface::Snow:
            return GameManager::STEP_SOUNDS_SNOW;
        case StepSurface::Stone:
            return GameManager::STEP_SOUNDS_STONE;
        case StepSurface::Metal:
            return GameManager::STEP_SOUNDS_METAL;
        case StepSurface::Unchanged:
            break;
    }
    return {};
}

// The volume factor of a surface's steps; 0 for Unchanged.
constexpr float StepVolumeFor(StepSurface surface) {
    switch (surface) {
        case StepSurface::Wood:
            return GameManager::VOLUME_SOUND_STEP_WOOD;
        case StepSurface::Snow:
            return GameManager::VOLUME_SOUND_STEP_SNOW;
        case StepSurface::Stone:
            return GameManager::VOLUME_SOUND_STEP_STONE;
        case StepSurface::Metal:
            return GameManager::VOLUME_SOUND_STEP_METAL;
        case StepSurface::Unchanged:
            break;
    }
    return 0.0f;
}
