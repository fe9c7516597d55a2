#pragma once
// FallingLeaves: autumn leaves drifting down through the air around a board.
// Every child of the object is one leaf (a small Model, no collider); each
// falls slowly through a box around the object, swaying from side to side and
// fluttering as it goes, and when it leaves the bottom of the box it comes in
// again at the top at a new place. The leaves only keep the scene alive: they
// move as ambient motion (the idle game draws them at its ambient rate), take
// their numbers from a stream of their own (AmbienceRandom, never the game's
// shared generator, so replays and the game's draws stay as they were), and
// have nothing to do with the board: no colliders, no colours of the puzzle.
//
//   object Leaves
//       position 3 2 4                       (the box's centre)
//       component FallingLeaves
//           Area 5 2.5 4                     (half the box's size, local units)
//       object Leaf0
//           component Model
//               Model forest-leaf-amber
//       ...
//
// Scene values: Area (half size of the box on x, y and z; 4 2.5 4), FallSpeed
// (units a second, each leaf a little faster or slower; 0.45), Sway (how far a
// leaf swings either way; 0.35), SwayTime (seconds of one swing; 3), Spin
// (degrees a second a leaf turns about itself; 90).
//
// Bad input: an object without children warns once and does nothing; sizes
// and speeds below their small minimum (or not numbers) count as that
// minimum, so a leaf never sticks or leaves its box.

#include <vector>

#include "ambience/AmbienceRandom.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class FallingLeaves : public ew::Behaviour {
public:
    ew::Vector3 Area{4.0f, 2.5f, 4.0f};
    float FallSpeed = 0.45f;
    float Sway = 0.35f;
    float SwayTime = 3.0f;
    float Spin = 90.0f;

    // Each leaf falls at FallSpeed times a factor in this range.
    static constexpr float SLOWEST = 0.75f;
    static constexpr float FASTEST = 1.25f;

    FallingLeaves() = default;
    // A copy (a prefab placed) takes the scene values, not the leaves' flight.
    FallingLeaves(const FallingLeaves& other)
        : Behaviour(other),
          Area(other.Area),
          FallSpeed(other.FallSpeed),
          Sway(other.Sway),
          SwayTime(other.SwayTime),
          Spin(other.Spin) {}

    void DescribeFields(ew::FieldTable& fields) override;
    void Start() override;
    void FixedUpdate() override;

    // The box the leaves fall through, half sizes, after the minimums.
    ew::Vector3 HalfBox() const;
    int leafCount() const { return static_cast<int>(leaves_.size()); }
    // Leaves that have come in again at the top so far.
    int returns() const { return returns_; }

private:
    struct Leaf {
        float x = 0.0f, y = 0.0f, z = 0.0f;  // the leaf's line of fall, in the box
        float phase = 0.0f;                  // where in its swing it is
        float speed = 1.0f;                  // its share of FallSpeed
        float spin = 1.0f;                   // its turn about itself, +-1
        float yaw = 0.0f;
    };

    void Scatter(Leaf& leaf, bool anyHeight);
    void Place(ew::Transform& leaf, const Leaf& state) const;

    AmbienceRandom random_{"FallingLeaves"};
    std::vector<Leaf> leaves_;
    float time_ = 0.0f;
    int returns_ = 0;
};
