#pragma once
// PuzzleRules: the board's rules as the solver plays them, one settled state
// to the next. Colours, colour orders, the walkable tags, button directions
// and the rounding of cells come from the game's own rule code
// (LanternColors, Tags' IsWalkableTag and IsGhostCellTag, HeroMoveRules);
// what the game does inside its frame-by-frame components is mirrored here,
// each rule named after the component whose behaviour it copies:
//
//   Controller.DecideMove     a button step: blocked by a solid thing one
//                             cell ahead at knee height (ray 0.5 up, length
//                             1), refused without ground ahead (ray down
//                             from 0.5 up, length 1.1)
//   Controller.HeroGo         the step itself; its arrival hands the ghost
//                             cell over (the one left gets SetTrap) and runs
//                             the arrival reactions
//   Controller.ArrivalReactions  ice pushes one cell by SlidingPos, oil one
//                             more cell the way the hero came, a walkway one
//                             cell its way, a teleport to its partner; forced
//                             steps test no ground and repeat the reactions
//   Controller.CellEnabled / AddOrb / SphereDrop / AddOrbAfterChange
//                             the re-evaluation of the ghost cells after a
//                             colour change, a take, a drop, an exchange
//   Controller.LanternRequests  which orb action "Use" is (exchange, take,
//                             drop, or nothing on a trap cell)
//   Controller.CheckGround    a hero left without ground falls and lands on
//                             the first solid box below (or falls for ever)
//   GhostCellScript           StartGhost, SetTrap (swap sets and vanish,
//                             not when pinned), the death volume
//   CellGateScript, EnterGateScript, TravalatorSwitch   presses on entry
//   MeltingCellScript         a crossing counted when the hero's body leaves
//   CookieScript              pick-ups; the last cookie opens the exit grid
//   FinishCellScript, DeathBox volumes   the end of a level or of an attempt
//
// Rays meet boxes exactly as the physics world's queries do (nearest first,
// a ray starting inside a box does not meet it, touching counts).
//
//   PuzzleRules rules(board);
//   MoveResult r = rules.Apply(state, PuzzleMove::Walk(1, 0, 2));
//   if (r.outcome == MoveOutcome::Settled) next = r.state;
//
// Everything is total: a refused move reports Refused and leaves the state.

#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "solver/PuzzleBoard.h"
#include "solver/PuzzleMove.h"
#include "solver/PuzzleState.h"

enum class MoveOutcome : std::uint8_t {
    Refused,   // the game would not start it (blocked, no ground, nothing to do)
    Settled,   // done; the hero stands and waits for the next move
    Finished,  // the hero reached a finish cell
    Died,      // the attempt ends: a death volume, a ghost cell turned solid round the hero
    Stuck,     // the hero can do nothing more (see PuzzleState::stuck)
};

struct MoveResult {
    MoveOutcome outcome = MoveOutcome::Refused;
    PuzzleState state;
    int cells = 0;           // cells walked by the player's steps
    bool carriedOn = false;  // a cell took the hero on (ice, oil, walkway, teleport)
};

class PuzzleRules {
public:
    explicit PuzzleRules(const PuzzleBoard& board) : board_(board) {}

    MoveResult Apply(const PuzzleState& state, const PuzzleMove& move) const;
    // One button step of one cell in world direction (dx, dz).
    MoveResult Step(const PuzzleState& state, int dx, int dz) const;
    MoveResult ChangeLight(const PuzzleState& state, bool rightHand) const;
    MoveResult Use(const PuzzleState& state) const;
    // Every move the player can make from `state` that the game starts, with
    // its result (walks of every length that stays in a straight line).
    void Moves(const PuzzleState& state, std::vector<std::pair<PuzzleMove, MoveResult>>& out) const;

    // --- Board queries in a state ---
    // The nearest solid box present in `state` that the ray meets within
    // `length`, or nullptr.
    const BoardSolid* FirstHit(const PuzzleState& state, const ew::Vector3& origin,
                               const ew::Vector3& direction, float length) const;
    bool Present(const PuzzleState& state, const BoardSolid& solid) const;
    // Ground under a cell for a hero standing at height `y` (the entry step's
    // and the move decision's test: ray 0.5 up, length 1.1).
    bool GroundAt(const PuzzleState& state, int x, int z, float y) const;
    // The ghost cell the hero stands on, or -1.
    int GhostUnder(const PuzzleState& state) const;
    ew::Color LightColor(const PuzzleState& state) const;
    bool Pinned(const PuzzleState& state, int ghost) const;

    const PuzzleBoard& board() const { return board_; }

private:
    struct Walker;
    void Go(Walker& w, int coordX, int coordZ, bool forced) const;
    void Transit(Walker& w, const ew::Vector3& from, const ew::Vector3& to) const;
    void Settle(Walker& w) const;
    void Fall(Walker& w) const;
    void SetTrap(PuzzleState& s, int ghost) const;
    void StartGhost(PuzzleState& s, int ghost, bool vanish) const;
    void CellEnabled(Walker& w, const ew::Color& next) const;
    void Reevaluate(PuzzleState& s) const;
    void AfterLantern(Walker& w) const;
    bool CaughtInside(const PuzzleState& s) const;
    bool Overlaps(const std::vector<ew::Bounds>& heroBoxes, const ew::Vector3& at,
                  const ew::Bounds& box) const;
    const std::vector<ew::Color>& CubeColor(const PuzzleState& s, int ghost) const;
    MoveResult Finish(Walker& w) const;

    const PuzzleBoard& board_;
};
