#pragma once
// CamState: which way the camera faces, held in GameManager::camState.
//
// The facings go clockwise seen from above: Forward, Right, Backward, Left.
// Turning right steps to the next one, turning left to the previous one, and
// both wrap around, so four turns the same way come back to the start:
//
//   GameManager::camState = TurnedLeft(GameManager::camState);
//
// Out-of-range values are wrapped into 0..3 as well, so a bad value can never
// walk further off the end.

#include <cstdint>

enum class CamState : int32_t {
    Forward = 0,
    Right = 1,
    Backward = 2,
    Left = 3,
};

// The facing after a 90° turn to the right (Left wraps to Forward).
CamState TurnedRight(CamState state);
// The facing after a 90° turn to the left (Forward wraps to Left).
CamState TurnedLeft(CamState state);
