#include "game/CamState.h"

namespace {

// Euclidean remainder keeps the result in 0..3 even for a negative input.
CamState Wrapped(int32_t value) {
    const int32_t facing = ((value % 4) + 4) % 4;
    return static_cast<CamState>(facing);
}

}  // namespace

CamState TurnedRight(CamState state) {
    return Wrapped(static_cast<int32_t>(state) + 1);
}

CamState TurnedLeft(CamState state) {
    return Wrapped(static_cast<int32_t>(state) - 1);
}
