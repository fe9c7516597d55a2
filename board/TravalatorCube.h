#pragma once
// TravalatorCube: a moving walkway cube (tag "TravalatorCell"). A hero that
// arrives on it turns to the walkway's direction and rides one cell along it
// at SpeedFactor of its speed; a line of walkways carries it on cell by cell.
// The direction is (_walkingCoordX, _walkingCoordZ), exactly one of them not
// 0. At creation the cube turns to face its direction (−x 270°, +x 90°,
// −z 180°, +z 0°). A walkway switch reverses it (Revert): the direction is
// negated and the belts' animators get "Revert"; the cube itself keeps its
// rotation, the belt shows the new way.
//
//   hero.TurnRaccoon(cube.GetCoordZ(), cube.GetCoordX());
//
// Scene values: _walkingCoordX, _walkingCoordZ, _myAnimators (the belts'
// animators). Bad input: both values set, or both 0, logs an error; with both
// set the cube faces the x direction, with both 0 it keeps its rotation.

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ew {
class Animator;
}

class TravalatorCube : public ew::Behaviour {
public:
    // Share of the hero's MaxSpeed while a walkway carries it.
    static constexpr float SpeedFactor = 1.2f;

    int32_t _walkingCoordX = 0;
    int32_t _walkingCoordZ = 0;
    std::vector<ew::Ref<ew::Animator>> _myAnimators;

    TravalatorCube() { SkipFrameCalls(); }

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;

    void Revert();
    int32_t GetCoordX() const { return _walkingCoordX; }
    int32_t GetCoordZ() const { return _walkingCoordZ; }
};
