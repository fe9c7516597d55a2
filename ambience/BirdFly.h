#pragma once
// BirdFly: a flock of birds that crosses the sky again and again. The flock
// is one physics body (no gravity, no colliders needed) carrying its birds
// as children; each bird is a member with an Animator ("Bird", state
// "Flying") and a Model.
//
// A crossing (SetFly, at start and again after each wait):
//   1. the body stops;
//   2. a crossing is chosen: start at (x, the flock's height, -b) with x in
//      [-10, 10] and b = -20 or 20 at random, fly along (x2, 0, b) with x2 in
//      [-10, 10], facing the way it flies; a crossing whose first 50 units
//      along that way meet a solid collider (of anything but the flock) is
//      never taken;
//   3. member 0 is shown, every other member with a chance of one half, and a
//      shown member starts "Flying" at a random point between 0.2 and 1 of
//      the clip; one of `Models` (when there are any) goes to every shown
//      member's Model;
//   4. the body is pushed once with a force of direction x Speed;
//   5. after 160 / Speed whole seconds (20 s for 8, 53 s for 3) the next
//      crossing starts.
// The flight is ambient motion (its body is marked Rigidbody::ambient), so
// the quiet game draws it at its reduced ambient rate.
// The numbers are in the flock's parent's space: a flock at the top of the
// scene crosses around the world's origin; one placed in a group crosses
// around the group's origin, turned and scaled with it (its way, its push
// and the 50 units of free way alike), so a scene fits the crossings to what
// its camera sees.
//
//   place BirdFlock @flock 0 3 0 Speed=6 Models=["bird-bunting", "bird-sparrow"]
//   object Sky                             (crossings half size, across the view)
//       position 0 2 1
//       rotation 0 -30 0
//       scale 0.5
//       place BirdFlock @flock 0 0 0 scale=3.6
//
// Scene values: Speed (8), Renderers (the members' Models; found on the
// members when left empty), _animators (the members' Animators, in the same
// order; found in the children, depth first, when left empty), Models (model
// names; none keeps each member's own).
//
// Bad input: a Speed below 1 counts as 1 (with a warning); a flock without a
// Rigidbody warns once and does not fly. Where every crossing is blocked,
// the search never holds the game up: it tries a few crossings per physics
// step, for half a second, then hides the birds, waits a flight interval and
// tries again; one warning (the first time) says so.
// Randomness comes from the flock's own stream (AmbienceRandom), never from
// the game's shared generator.

#include <string>
#include <vector>

#include "ambience/AmbienceRandom.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {
class Animator;
class Model;
class Rigidbody;
}  // namespace ew

class BirdFly : public ew::Behaviour {
public:
    int Speed = 8;
    std::vector<ew::Ref<ew::Animator>> _animators;
    std::vector<ew::Ref<ew::Model>> Renderers;
    std::vector<std::string> Models;
    ew::Vector3 _direction{0.0f};

    // The crossing's geometry: starts within +-HALF_WIDTH on x, at -+SIDE on z.
    static constexpr float HALF_WIDTH = 10.0f;
    static constexpr float SIDE = 20.0f;
    static constexpr float CLEAR_WAY = 50.0f;
    static constexpr int FLIGHT_TIME = 160;  // the wait is FLIGHT_TIME / Speed whole seconds
    static constexpr float FLYING_FROM = 0.2f;
    // A blocked sky: crossings tried per physics step, and steps before the
    // search rests for one flight interval.
    static constexpr int TRIES_PER_STEP = 8;
    static constexpr int SEARCH_STEPS = 25;

    BirdFly() = default;
    // A copy (a prefab placed) takes the scene values, not a flight under way.
    BirdFly(const BirdFly& other)
        : Behaviour(other),
          Speed(other.Speed),
          _animators(other._animators),
          Renderers(other.Renderers),
          Models(other.Models),
          _direction(other._direction) {}

    void DescribeFields(ew::FieldTable& fields) override;
    void Start() override;
    void OnEnable() override;

    // Seconds between the starts of two crossings: 160 / Speed, in whole seconds.
    int FlightInterval() const;
    // Crossings started so far, and whether the flock is waiting for a free one.
    int crossings() const { return crossings_; }
    bool waitingForWay() const { return waiting_; }

private:
    ew::Routine Flights();
    ew::Routine SetFly();
    int EffectiveSpeed() const;
    void FindMembers();
    void StopBody();
    // Up to TRIES_PER_STEP crossings; the flock is left at the first free one.
    bool FindCrossing();
    bool TryCrossing();
    // _direction in world space.
    ew::Vector3 WorldWay() const;
    bool WayIsFree(const ew::Vector3& from, const ew::Vector3& way) const;
    void ShowMembers();
    void HideMembers();
    void SetMemberShown(ew::Animator& member, bool shown);
    void GiveModel();
    void Launch();

    AmbienceRandom random_{"BirdFly"};
    ew::Ref<ew::Rigidbody> body_;
    ew::RoutineHandle flights_;
    int crossings_ = 0;
    bool started_ = false;
    bool waiting_ = false;
    bool warnedBlocked_ = false;
    bool warnedBody_ = false;
};
