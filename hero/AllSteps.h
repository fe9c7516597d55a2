#pragma once
// AllSteps: the surface the hero's footsteps sound like. The hero switches it
// when its trigger volume enters a floor cell (see StepSurfaceForTag) and the
// walk animation's Steps() event plays one of the surface's six sounds.
// It starts as Snow. The numbers are the hero's own, not StepSurface's, so
// the two convert through ToStepSurface / FromStepSurface.

#include <cstdint>

#include "game/StepSurface.h"

enum class AllSteps : int32_t {
    Snow = 0,
    Wood = 1,
    Stone = 2,
    Metal = 3,
};

constexpr StepSurface ToStepSurface(AllSteps steps) {
    switch (steps) {
        case AllSteps::Wood:
            return StepSurface::Wood;
        case AllSteps::Stone:
            return StepSurface::Stone;
        case AllSteps::Metal:
            return StepSurface::Metal;
        case AllSteps::Snow:
            break;
    }
    return StepSurface::Snow;
}

// The hero's surface after entering a cell of `surface`; Unchanged keeps `current`.
constexpr AllSteps FromStepSurface(StepSurface surface, AllSteps current) {
    switch (surface) {
        case StepSurface::Wood:
            return AllSteps::Wood;
        case StepSurface::Snow:
            return AllSteps::Snow;
        case StepSurface::Stone:
            return AllSteps::Stone;
        case StepSurface::Metal:
            return AllSteps::Metal;
        case StepSurface::Unchanged:
            break;
    }
    return current;
}
