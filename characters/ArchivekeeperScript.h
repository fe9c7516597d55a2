#pragma once
// ArchivekeeperScript: the archive keeper of the hub, a kind old owl who
// lends the raccoon its lantern. It walks a fixed list of waypoints in
// straight runs (diagonal when a waypoint lies so), testing the floor ahead,
// turning in 5-degree steps like the patrolling snails (a quarter turn in 18
// physics steps, a half turn in 36), never turning back and never harming
// anybody.
//
//   place Archivekeeper @keeper -5 0.5 2 Path=[-5 0, -5 -1, -5 0, 3 0] Lantern=@keeper/Lantern
//
// Where it stands, decided before the first frame:
//   - without a canvas: at (3, 0.5, 0), for good;
//   - on a new game (story phase 0 or below): at (-5, 0.5, 2) with its
//     lantern. It walks waypoints 0 and 1 during the hub's opening
//     (GameStart3, GameStart4), then lifts the lantern (its clip) and asks
//     for the hub's dialog part 2, once. In play it walks the rest of its
//     route, hides the lantern once the story phase has moved past 0 (the
//     raccoon has it now) and at the route's end turns on the spot, 150
//     degrees in 30 physics steps;
//   - later: at (3, 0.5, 0) up to phase 2, (1, 0.5, -5) at phase 3 and
//     (4, 0.5, -11) from phase 4, for good.
// While it walks it hums the snails' crawl (SOUND_SNAIL_GO, 0.04) whenever
// the canvas is not already playing it, and sets "Go" on its animator.
//
// Path holds pairs of numbers, x then z of each waypoint, rounded to cells
// (halves to even). Floor is what CharacterFloor names; the floor test sees
// solid things only. When the cell ahead has no floor the keeper waits on
// its cell and tries again every frame, also in the middle of a run. An axis
// whose waypoint coordinate is reached is walked no further, so a waypoint
// that is not on a diagonal is reached diagonally and then straight on.
//
// Bad input: an odd number of Path values drops the last (warning); no
// Lantern skips the lantern; without a body the keeper is moved by hand.
// Its dialog goes through StoryDialog (a canvas without the dialog panel
// lets play begin at once).

#include <cstdint>
#include <vector>

#include "characters/CellCoord.h"
#include "characters/CharacterAnimator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/RaycastHit.h"

namespace ew {
class GameObject;
class Rigidbody;
}  // namespace ew

class ArchivekeeperScript : public ew::Behaviour {
public:
    // currentPath of a keeper that stands still for good.
    static constexpr int32_t Standing = 100;

    std::vector<float> Path;
    float MaxSpeed = 1.2f;
    ew::Ref<ew::GameObject> Lantern;

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Where the keeper stands at a story phase (a canvas there, phase above 0).
    static ew::Vector3 PlaceForPhase(int32_t phase);

    // --- State, for the tests ---
    int32_t currentPath() const { return _currentPath; }
    int32_t pathCount() const { return static_cast<int32_t>(Path.size() / 2); }
    bool moving() const { return _moving; }
    bool rotating() const { return _rotating; }
    bool turnedAtEnd() const { return _turned; }
    const CharacterAnimator& animation() const { return _anim; }

private:
    ew::Routine HeroGo(int32_t x, int32_t z);
    ew::Routine Rotate();
    void Walk();
    CellCoord Waypoint(int32_t index) const;
    bool FloorAt(int32_t cellX, int32_t cellZ);
    void StandAt(const ew::Vector3& place);
    void SetVelocity(const ew::Vector3& v);
    bool LanternShown() const;

    int32_t _currentPath = 0;
    bool _starting = true;
    bool _moving = false;
    bool _rotating = false;
    bool _turned = false;
    int32_t _nextPosX = 0, _nextPosZ = 0;
    ew::RaycastHit _hitRay;
    std::vector<ew::RaycastHit> _hits;
    ew::Ref<ew::Rigidbody> _body;
    CharacterAnimator _anim;
};
