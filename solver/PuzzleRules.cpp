/*
 * Computes what one move does to a puzzle state from the board's boxes and the state's flags.
 * Step, ChangeLight and Use copy the state into a Walker, change the copy and return it through
 * Finish. A walk runs through Go, which applies contacts with Transit after each cell and ends in
 * Settle, where missing ground leads to Fall. Rays skip solids that the state's flags make absent,
 * so a flag changed early in a move counts for the rest of it. Apply replays a given move, and
 * Moves lists what can be done from a state.
 */
#include "solver/PuzzleRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hero/HeroMoveRules.h"
#include "hero/LanternColors.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Boxes that only touch do not overlap (the physics world's contacts).
constexpr float kTouch = 1e-4f;

const ew::Vector3 kDown{0.0f, -1.0f, 0.0f};

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// The physics world's ray against a box: the entry distance, never a box the
// ray starts inside; touching faces count.
bool EnterBox(const ew::Vector3& origin, const ew::Vector3& dir, const ew::Bounds& box, float& t) {
    // Each axis narrows the stretch of the ray that lies between the box's two faces. Straight
    // down from height 1 onto a box from -0.5 to 0.5 gives 1.5 and 0.5, swapped to near 0.5 and
    // far 1.5, so the hit is at 0.5.
    float near = -kInfinity, far = kInfinity;
    int axis = -1;
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to these faces crosses neither. It misses when it runs outside them and
        // is not limited when it runs between them; dividing by the zero would give no usable
        // distance.
        if (dir[a] == 0.0f) {
            if (origin[a] < box.min[a] || origin[a] > box.max[a]) return false;
            continue;
        }
        const float inv = 1.0f / dir[a];
        float t1 = (box.min[a] - origin[a]) * inv;
        float t2 = (box.max[a] - origin[a]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > near) {
            near = t1;
            axis = a;
        }
        far = std::min(far, t2);
        if (near > far) return false;
    }
    // A negative entry distance means the ray starts inside the box or past it, so a box around
    // the ray's start does not block. Starting exactly on the face gives 0 and counts.
    if (near < 0.0f || axis < 0) return false;
    t = near;
    return true;
}

// The same arithmetic as PuzzleBoard::Index, which it must match for a ray to look in the columns
// where boxes were filed. A vertical ray at x = 2 gives floor(1.501) + 1 = 2 here and ceil(2.499)
// - 1 = 2 in ColumnMax: one column.
int ColumnMin(float v) {
    return static_cast<int>(std::floor(v - 0.5f + 1e-3f)) + 1;
}
int ColumnMax(float v) {
    return static_cast<int>(std::ceil(v + 0.5f - 1e-3f)) - 1;
}

}  // namespace

// The hero in the middle of one move: the state, its position, and the
// ghost cell it stands on as the controller remembers it (_ghostCell).
struct PuzzleRules::Walker {
    PuzzleState s;
    int ghost = -1;
    // Cells walked by choice; steps forced by ice, oil or walkways are left out.
    int cells = 0;
    // Rounds of the loop in Go, forced or not, counted to end a ride that goes in circles.
    int chain = 0;
    // Set once a cell takes the hero on, which also ends a walk of several cells.
    bool carriedOn = false;
    // Settled doubles as "still going": any other value stops the remaining stages of the move.
    MoveOutcome outcome = MoveOutcome::Settled;
    bool over() const { return outcome != MoveOutcome::Settled; }
    ew::Vector3 pos() const { return {static_cast<float>(s.x), s.heroY(), static_cast<float>(s.z)}; }
};

// --- Board queries ---

bool PuzzleRules::Present(const PuzzleState& s, const BoardSolid& solid) const {
    // An index outside the list reads as 0. A solid with element -1 therefore counts as there for
    // a ghost cell or open bars, and as absent for closed bars, a melting cell or a blocker.
    const auto at = [](const auto& v, int i) {
        return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0;
    };
    switch (solid.presence) {
        case SolidPresence::Always:
            return true;
        case SolidPresence::GhostSolid:
            return at(s.ghostVanished, solid.element) == 0;
        case SolidPresence::GateClosed:
            return at(s.gateClosed, solid.element) != 0;
        case SolidPresence::GateOpen:
            return at(s.gateClosed, solid.element) == 0;
        case SolidPresence::MeltingIntact:
            return at(s.melting, solid.element) > 0;
        case SolidPresence::EntryUsed:
            return at(s.entryUsed, solid.element) != 0;
    }
    return true;
}

// Finds the nearest present solid along the ray, or null. The direction is normalised first, so
// length is in world units whatever vector the caller passes.
const BoardSolid* PuzzleRules::FirstHit(const PuzzleState& s, const ew::Vector3& origin,
                                        const ew::Vector3& direction, float length) const {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // lengths.
    if (!(len > 1e-12f) || !(length > 0.0f)) return nullptr;
    const ew::Vector3 dir = direction / len;
    // Fall passes an infinite length, and infinity times a zero component would be NaN. The cut
    // only bounds the columns searched; the hit test below uses the full length, so a vertical ray
    // has no depth limit.
    const ew::Vector3 end = origin + dir * std::min(length, 1000.0f);
    const int x0 = ColumnMin(std::min(origin.x, end.x)), x1 = ColumnMax(std::max(origin.x, end.x));
    const int z0 = ColumnMin(std::min(origin.z, end.z)), z1 = ColumnMax(std::max(origin.z, end.z));
    const BoardSolid* best = nullptr;
    int bestIndex = 0;
    float bestT = kInfinity;
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            for (const int i : board_.Column(x, z)) {
                const BoardSolid& solid = board_.solids[static_cast<std::size_t>(i)];
                float t = 0.0f;
                if (!EnterBox(origin, dir, solid.box, t) || t > length) continue;
                // At equal distance the lower index wins, which makes the result independent of
                // the order in which columns are visited.
                if (t > bestT || (t == bestT && i >= bestIndex)) continue;
                // An absent solid must be dropped before it becomes the best hit, or it would hide
                // the one behind it.
                if (!Present(s, solid)) continue;
                best = &solid;
                bestIndex = i;
                bestT = t;
            }
        }
    }
    return best;
}

// The ray reaches 0.6 below foot height: with feet at 0.5 it runs from 1.0 down to -0.1, so a
// floor one unit lower is no ground ahead. The first hit decides, so something unwalkable on top
// of a floor hides it.
bool PuzzleRules::GroundAt(const PuzzleState& s, int x, int z, float y) const {
    const BoardSolid* hit =
        FirstHit(s, {static_cast<float>(x), y + 0.5f, static_cast<float>(z)}, kDown, 1.1f);
    return hit && hit->walkable;
}

// Rebuilds at the start of a move what the Walker then tracks. A ghost cell counts only as the
// first solid under the hero; with anything else on top the answer is -1.
int PuzzleRules::GhostUnder(const PuzzleState& s) const {
    const BoardSolid* hit =
        FirstHit(s, {static_cast<float>(s.x), s.heroY() + 0.5f, static_cast<float>(s.z)}, kDown, 1.5f);
    return hit && hit->ghostTag && hit->presence == SolidPresence::GhostSolid ? hit->element : -1;
}

ew::Color PuzzleRules::LightColor(const PuzzleState& s) const {
    return LanternColors::NewColor(LanternColors::Pure(s.light), board_.palette[s.carried]);
}

// Pins are stored with the orbs alone, so removing an orb frees its cell without further
// bookkeeping. Callers pass a real index, because -1 would match an orb that pins nothing.
bool PuzzleRules::Pinned(const PuzzleState& s, int ghost) const {
    return std::any_of(s.orbs.begin(), s.orbs.end(), [&](const OrbSpot& o) { return o.pin == ghost; });
}

// The trap flag selects which of the cell's two colour lists the light is compared with.
const std::vector<ew::Color>& PuzzleRules::CubeColor(const PuzzleState& s, int g) const {
    const BoardGhostCell& cell = board_.ghosts[static_cast<std::size_t>(g)];
    return s.ghostTrapSet[static_cast<std::size_t>(g)] ? cell.trapColor : cell.ghostColor;
}

bool PuzzleRules::Overlaps(const std::vector<ew::Bounds>& heroBoxes, const ew::Vector3& at,
                           const ew::Bounds& box) const {
    for (const ew::Bounds& b : heroBoxes) {
        if (ew::Bounds{b.min + at, b.max + at}.Overlaps(box, kTouch)) return true;
    }
    return false;
}

// --- GhostCellScript ---

void PuzzleRules::StartGhost(PuzzleState& s, int g, bool vanish) const {
    // The change is complete at once, as a state has no value for a cell halfway through.
    s.ghostVanished[static_cast<std::size_t>(g)] = vanish ? 1 : 0;
}

// Leaving a ghost cell switches it to its other colour list and makes it vanish until the light is
// next evaluated. Leaving it a second time switches back. Cells without trap colours and pinned
// cells are untouched, and -1 is accepted as "no cell".
void PuzzleRules::SetTrap(PuzzleState& s, int g) const {
    if (g < 0 || board_.ghosts[static_cast<std::size_t>(g)].trapColor.empty() || Pinned(s, g)) return;
    s.ghostTrapSet[static_cast<std::size_t>(g)] ^= 1;
    StartGhost(s, g, true);
}

// Looks at cells that are present now, so the new light must already have been applied to them.
bool PuzzleRules::CaughtInside(const PuzzleState& s) const {
    const ew::Vector3 at{static_cast<float>(s.x), s.heroY(), static_cast<float>(s.z)};
    for (std::size_t g = 0; g < board_.ghosts.size(); ++g) {
        const BoardGhostCell& cell = board_.ghosts[g];
        if (cell.hasVolume && !s.ghostVanished[g] && Overlaps(board_.heroSolidBoxes(), at, cell.volume))
            return true;
    }
    return false;
}

// --- Controller.CellEnabled and the orb actions' re-evaluation ---

void PuzzleRules::CellEnabled(Walker& w, const ew::Color& next) const {
    for (std::size_t i = 0; i < board_.ghosts.size(); ++i) {
        const int g = static_cast<int>(i);
        // A pinned cell keeps its present condition whatever the light becomes.
        if (Pinned(w.s, g)) continue;
        // Decided before SetTrap can switch the list. A cell that fades under the hero thus stays
        // vanished after this change, even when its other list contains the new colour.
        const bool shown = LanternColors::Contains(CubeColor(w.s, g), next);
        if (!shown && g == w.ghost) {
            SetTrap(w.s, g);
            // Forgotten here because Fall calls SetTrap again on landing, and a second switch
            // would undo the first.
            w.ghost = -1;
        }
        StartGhost(w.s, g, !shown);
    }
}

// Unlike CellEnabled this leaves the trap of the cell underfoot alone. If that cell vanishes, the
// Walker still remembers it, and the switch comes when the hero lands below.
void PuzzleRules::Reevaluate(PuzzleState& s) const {
    const ew::Color light = LightColor(s);
    for (std::size_t i = 0; i < board_.ghosts.size(); ++i) {
        const int g = static_cast<int>(i);
        if (!Pinned(s, g)) StartGhost(s, g, !LanternColors::Contains(CubeColor(s, g), light));
    }
}

// Runs once the ghost cells have their new condition. Being caught in a cell that appeared comes
// first; otherwise the floor may have gone, so standing is tested again.
void PuzzleRules::AfterLantern(Walker& w) const {
    if (CaughtInside(w.s)) {
        w.outcome = MoveOutcome::Died;
        return;
    }
    Settle(w);
}

// --- Controller.CheckGround: standing, falling, landing ---

void PuzzleRules::Settle(Walker& w) const {
    const ew::Vector3 p = w.pos();
    // Reaches 0.1 below the feet. Any present solid holds the hero up here, walkable or not.
    if (FirstHit(w.s, p + ew::Vector3(0.0f, 0.5f, 0.0f), kDown, 0.6f)) return;
    Fall(w);
}

// Drops the hero in one go to the top of the first solid below. The death volumes are tested
// before the landing, over a half-unit-wide column from the landing height to one unit above the
// feet, so one on the way down kills.
void PuzzleRules::Fall(Walker& w) const {
    const ew::Vector3 p = w.pos();
    const BoardSolid* below = FirstHit(w.s, p + ew::Vector3(0.0f, 0.5f, 0.0f), kDown, kInfinity);
    const float landing = below ? below->box.max.y : -kInfinity;
    for (const BoardTrigger& death : board_.deathBoxes) {
        ew::Bounds column{p + ew::Vector3(-0.25f, 0.0f, -0.25f), p + ew::Vector3(0.25f, 0.0f, 0.25f)};
        // With nothing below, landing is minus infinity; the limit keeps the box finite.
        column.min.y = std::max(landing, -1.0e6f);
        column.max.y = p.y + 1.0f;
        if (column.Overlaps(death.box, kTouch)) {
            w.outcome = MoveOutcome::Died;
            return;
        }
    }
    if (!below || !below->walkable) {
        // Nothing catches it, or it lies on something that is not ground.
        w.s.stuck = true;
        w.outcome = MoveOutcome::Stuck;
        return;
    }
    const ew::Vector3 from = p;
    // Feet on a top at 1.5 give layer 1, on one at -0.5 layer -1. The next pos() call already uses
    // the new layer.
    w.s.layer = static_cast<std::int16_t>(std::lround(landing - 0.5f));
    Transit(w, from, w.pos());
    if (w.over()) return;
    // Landing is grounding: the ghost cell fallen from is left behind.
    SetTrap(w.s, w.ghost);
    w.ghost = below->ghostTag && below->presence == SolidPresence::GhostSolid ? below->element : -1;
    // The landing itself can take the floor away, for instance when it presses a switch that moves
    // the bars underfoot, so the hero may fall further.
    Settle(w);
}

// --- Contacts along a step: switches, melting cells, pick-ups, finish, death ---

void PuzzleRules::Transit(Walker& w, const ew::Vector3& from, const ew::Vector3& to) const {
    // Compares the two ends of the movement and nothing between them. Changes go straight into the
    // state, so switches and pickups hit before a death or finish still show in the result.
    PuzzleState& s = w.s;
    // The hero's trigger volume presses what it newly reaches.
    const auto columns = [&](const ew::Vector3& a, const ew::Vector3& b, auto&& visit) {
        const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x))),
                  x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
        const int z0 = static_cast<int>(std::lround(std::min(a.z, b.z))),
                  z1 = static_cast<int>(std::lround(std::max(a.z, b.z)));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                for (const int i : board_.Column(x, z))
                    visit(i);
    };
    // A solid filed in several columns comes by more than once. Without the duplicate test below,
    // a second toggle would cancel the first.
    std::vector<int> pressed;
    columns(from, to, [&](int i) {
        const BoardSolid& solid = board_.solids[static_cast<std::size_t>(i)];
        if (solid.role != CellRole::GateSwitch && solid.role != CellRole::EntrySwitch &&
            solid.role != CellRole::WalkwaySwitch)
            return;
        if (!Present(s, solid) || std::find(pressed.begin(), pressed.end(), i) != pressed.end()) return;
        // Touching at the end but not at the start is a press, so moving while still on a switch
        // does not press it again.
        if (Overlaps(board_.heroVolumeBoxes(), to, solid.box) &&
            !Overlaps(board_.heroVolumeBoxes(), from, solid.box))
            pressed.push_back(i);
    });
    // Presses are collected first and applied in board order, because a toggle changes which
    // solids are present and would otherwise influence the search still running.
    std::sort(pressed.begin(), pressed.end());
    for (const int i : pressed) {
        const BoardSwitch& sw =
            board_.switches[static_cast<std::size_t>(board_.solids[static_cast<std::size_t>(i)].roleIndex)];
        for (const int g : sw.gates)
            s.gateClosed[static_cast<std::size_t>(g)] ^= 1;
        // An entry switch acts on its first press only. The same flag makes its blocker present
        // from then on.
        if (sw.entry >= 0 && !s.entryUsed[static_cast<std::size_t>(sw.entry)]) {
            s.entryUsed[static_cast<std::size_t>(sw.entry)] = 1;
            if (sw.entryGate >= 0) s.gateClosed[static_cast<std::size_t>(sw.entryGate)] ^= 1;
        }
        for (const int k : sw.walkways)
            s.walkwayReversed[static_cast<std::size_t>(k)] ^= 1;
    }

    // A melting cell counts a crossing when the hero's body has left it.
    for (std::size_t m = 0; m < board_.meltings.size(); ++m) {
        // A cell at zero is already gone, and skipping it keeps the count from turning negative.
        if (s.melting[m] <= 0) continue;
        const ew::Bounds& trigger = board_.meltings[m].trigger;
        if (Overlaps(board_.heroSolidBoxes(), from, trigger) &&
            !Overlaps(board_.heroSolidBoxes(), to, trigger))
            s.melting[m] = static_cast<std::int8_t>(s.melting[m] - 1);
    }

    for (std::size_t k = 0; k < board_.pickups.size(); ++k) {
        const BoardPickup& p = board_.pickups[k];
        if (s.taken[k] || !Overlaps(board_.heroAllBoxes(), to, p.box)) continue;
        s.taken[k] = 1;
        if (p.kind != PickupKind::Cookie) continue;
        // Counted afresh from the taken flags, so the state needs no counter of its own. With 5
        // cookies in the level and 2 taken before the board was read, the third one taken here
        // makes 2 + 3 = 5 and opens the exit.
        int count = board_.cookiesTakenBefore;
        for (std::size_t j = 0; j < board_.pickups.size(); ++j)
            count += board_.pickups[j].kind == PickupKind::Cookie && s.taken[j] ? 1 : 0;
        if (count >= board_.cookieTotal && board_.exitGate >= 0)
            s.gateClosed[static_cast<std::size_t>(board_.exitGate)] = 0;
    }

    // Tested ahead of the finish, so a spot touching both kills.
    for (const BoardTrigger& death : board_.deathBoxes) {
        if (Overlaps(board_.heroAllBoxes(), to, death.box)) {
            w.outcome = MoveOutcome::Died;
            return;
        }
    }
    for (const BoardTrigger& finish : board_.finishes) {
        if (Overlaps(board_.heroAllBoxes(), to, finish.box)) {
            s.finished = true;
            w.outcome = MoveOutcome::Finished;
            return;
        }
    }
}

// --- Controller.HeroGo and its arrival reactions ---

void PuzzleRules::Go(Walker& w, int coordX, int coordZ, bool forced) const {
    // A ride that never ends (ice or walkways in a ring) keeps the hero busy for good.
    const int chainLimit = 4 * static_cast<int>(board_.solids.size()) + 8;
    // One round moves the hero one cell. A cell that takes the hero on sets the next direction and
    // goes round again; a break leads to Settle below.
    while (true) {
        // With 10 solids the limit is 48, and the 49th round declares the hero stuck.
        if (++w.chain > chainLimit) {
            w.s.stuck = true;
            w.outcome = MoveOutcome::Stuck;
            return;
        }
        // Steps run along one axis: a direction with both parts set moves along x.
        const int sx = coordX != 0 ? Sign(coordX) : 0;
        const int sz = coordX != 0 ? 0 : Sign(coordZ);
        if (sx == 0 && sz == 0) return;
        const ew::Vector3 from = w.pos();
        // Blocking: a solid thing in the next cell ends the move where it is.
        const ew::Vector3 way =
            glm::normalize(ew::Vector3(static_cast<float>(coordX), 0.0f, static_cast<float>(coordZ)));
        // Applies to forced steps too, so a slide or ride stops in front of an obstacle.
        if (FirstHit(w.s, from + ew::Vector3(0.0f, 0.5f, 0.0f), way, 1.0f)) break;
        // Only a chosen step asks for ground ahead. A forced one may carry the hero over an edge,
        // and it does not count as a walked cell.
        if (!forced) {
            const BoardSolid* ground = FirstHit(
                w.s, from + ew::Vector3(static_cast<float>(sx), 0.5f, static_cast<float>(sz)), kDown, 1.5f);
            if (!ground || !ground->walkable) break;
            ++w.cells;
        }
        w.s.x = static_cast<std::int16_t>(w.s.x + sx);
        w.s.z = static_cast<std::int16_t>(w.s.z + sz);
        const ew::Vector3 to = w.pos();
        // Contacts come before the look at the floor, since a switch pressed by this step may
        // change what lies underneath.
        Transit(w, from, to);
        if (w.over()) return;

        // Arrival: the ghost cell left behind is handed over.
        const BoardSolid* below = FirstHit(w.s, to + ew::Vector3(0.0f, 0.5f, 0.0f), kDown, 1.5f);
        // With nothing in reach the old ghost cell stays remembered, and Fall hands it over on
        // landing.
        if (below) {
            SetTrap(w.s, w.ghost);
            w.ghost = below->ghostTag && below->presence == SolidPresence::GhostSolid ? below->element : -1;
        }
        if (!below) break;  // a forced step off the board: the fall follows

        // Arrival reactions.
        if (below->role == CellRole::Sliding) {
            coordX = below->slideX;
            coordZ = below->slideZ;
            forced = true;
            w.carriedOn = true;
            continue;
        }
        if (below->role == CellRole::Oil) {
            // Oil keeps the direction of travel, where ice and walkways impose their own.
            coordX = sx;
            coordZ = sz;
            forced = true;
            w.carriedOn = true;
            continue;
        }
        if (below->role == CellRole::Walkway && below->roleIndex >= 0) {
            const BoardWalkway& walk = board_.walkways[static_cast<std::size_t>(below->roleIndex)];
            // Read after Transit, so a switch pressed by this same step already turns the ride.
            const int k = w.s.walkwayReversed[static_cast<std::size_t>(below->roleIndex)] ? -1 : 1;
            if (walk.dirX != 0 || walk.dirZ != 0) {
                coordX = walk.dirX * k;
                coordZ = walk.dirZ * k;
                forced = true;
                w.carriedOn = true;
                continue;
            }
        } else if (below->role == CellRole::Teleport && below->roleIndex >= 0) {
            const BoardTeleport& tp = board_.teleports[static_cast<std::size_t>(below->roleIndex)];
            if (tp.hasPartner) {
                // The role of the arrival cell is not looked up, which keeps the hero from being
                // sent straight back. Contacts at the destination still count, and Settle tests
                // the ground there.
                w.carriedOn = true;
                const ew::Vector3 at = w.pos();
                w.s.x = static_cast<std::int16_t>(HeroMoveRules::RoundHalfEven(tp.destination.x));
                w.s.z = static_cast<std::int16_t>(HeroMoveRules::RoundHalfEven(tp.destination.z));
                w.s.layer = static_cast<std::int16_t>(std::lround(tp.destination.y));
                Transit(w, at, w.pos());
                if (w.over()) return;
            }
        }
        break;
    }
    Settle(w);
}

// Taking and dropping change the order of the orbs, so they are sorted before the state leaves.
// The state is moved out, which leaves the Walker spent.
MoveResult PuzzleRules::Finish(Walker& w) const {
    MoveResult r;
    r.outcome = w.outcome;
    r.cells = w.cells;
    r.carriedOn = w.carriedOn;
    w.s.SortOrbs();
    r.state = std::move(w.s);
    return r;
}

MoveResult PuzzleRules::Step(const PuzzleState& state, int dx, int dz) const {
    MoveResult refused;
    refused.state = state;
    if (state.finished || state.stuck) return refused;
    const ew::Vector3 p{static_cast<float>(state.x), state.heroY(), static_cast<float>(state.z)};
    const ew::Vector3 d{static_cast<float>(dx), 0.0f, static_cast<float>(dz)};
    // Controller.DecideMove: blocked, or no ground ahead.
    if (FirstHit(state, p + ew::Vector3(0.0f, 0.5f, 0.0f), d, 1.0f)) return refused;
    if (!GroundAt(state, state.x + dx, state.z + dz, state.heroY())) return refused;
    Walker w{state};
    w.ghost = GhostUnder(state);
    Go(w, dx, dz, false);
    // A walk that neither moved the hero nor changed the state is reported as refused, not as a
    // move that leads back to itself.
    if (w.cells == 0 && !w.over() && w.s == state) return refused;
    return Finish(w);
}

// Uses CellEnabled, so a ghost cell that fades under the hero switches its colours at once. A
// change that affects no cell is still a move, since the light itself differs.
MoveResult PuzzleRules::ChangeLight(const PuzzleState& state, bool rightHand) const {
    MoveResult refused;
    refused.state = state;
    if (state.finished || state.stuck) return refused;
    Walker w{state};
    w.ghost = GhostUnder(state);
    w.s.light = LanternColors::Next(state.light, rightHand);
    CellEnabled(w, LanternColors::NewColor(LanternColors::Pure(w.s.light), board_.palette[w.s.carried]));
    AfterLantern(w);
    return Finish(w);
}

// What happens follows from two questions: is an orb in reach, and is one carried. Both means
// exchange, reach alone means take, carrying alone means drop, and neither is refused.
MoveResult PuzzleRules::Use(const PuzzleState& state) const {
    MoveResult refused;
    refused.state = state;
    if (state.finished || state.stuck) return refused;
    Walker w{state};
    w.ghost = GhostUnder(state);
    const ew::Vector3 at = w.pos();
    int reach = -1;
    // With several orbs in reach, the first in the list is used.
    for (std::size_t i = 0; i < w.s.orbs.size() && reach < 0; ++i) {
        const OrbSpot& o = w.s.orbs[i];
        const ew::Vector3 centre{static_cast<float>(o.x), static_cast<float>(o.y100) / 100.0f,
                                 static_cast<float>(o.z)};
        if (Overlaps(board_.heroAllBoxes(), at, {board_.orbBox.min + centre, board_.orbBox.max + centre}))
            reach = static_cast<int>(i);
    }
    if (reach >= 0 && w.s.carried != 0) {
        // Exchange: the orb stays where it lies, with its pin, in the colour carried before.
        std::swap(w.s.orbs[static_cast<std::size_t>(reach)].color, w.s.carried);
        Reevaluate(w.s);
    } else if (reach >= 0) {
        // Take: the orb's pin goes with it.
        w.s.carried = w.s.orbs[static_cast<std::size_t>(reach)].color;
        w.s.orbs.erase(w.s.orbs.begin() + reach);
        // Comes after the erase: while the orb was listed, its pin would have kept the freed cell
        // out of this evaluation.
        Reevaluate(w.s);
    } else if (w.s.carried == 0 ||
               (w.ghost >= 0 && !board_.ghosts[static_cast<std::size_t>(w.ghost)].trapColor.empty())) {
        // Either there is nothing to put down, or the cell underfoot has trap colours, and an orb
        // cannot be dropped on such a cell.
        return refused;
    } else {
        // Drop: the orb lies where the hero stands and pins the ghost cell under it.
        OrbSpot orb;
        orb.x = w.s.x;
        orb.z = w.s.z;
        // Stored in whole hundredths, so a height is an integer: feet at 0.5 give 0.7, kept as 70.
        orb.y100 = static_cast<std::int16_t>(std::lround((w.s.heroY() + 0.2f) * 100.0f));
        orb.color = w.s.carried;
        // Is -1 when the hero stands on no ghost cell, which pins nothing.
        orb.pin = static_cast<std::int16_t>(w.ghost);
        w.s.orbs.push_back(orb);
        w.s.carried = 0;
        // The orb must be in the list by now, so that the cell it pins is skipped and keeps
        // carrying the hero. The carried colour no longer plays a part, so the lantern's own
        // colour is used.
        CellEnabled(w, LanternColors::Pure(w.s.light));
    }
    AfterLantern(w);
    return Finish(w);
}

// Replays a walk cell by cell. A refusal on the third of five cells makes the whole walk refused,
// though the returned state has the first two cells walked.
MoveResult PuzzleRules::Apply(const PuzzleState& state, const PuzzleMove& move) const {
    switch (move.kind) {
        case MoveKind::Walk: {
            MoveResult r;
            r.state = state;
            for (int i = 0; i < move.cells; ++i) {
                MoveResult next = Step(r.state, move.dx, move.dz);
                if (next.outcome == MoveOutcome::Refused) return next;
                next.cells += r.cells;
                r = std::move(next);
                // Cells still to go are dropped once the hero is taken on or the level ends.
                if (r.outcome != MoveOutcome::Settled || r.carriedOn) break;
            }
            return r;
        }
        case MoveKind::LightRight:
            return ChangeLight(state, true);
        case MoveKind::LightLeft:
            return ChangeLight(state, false);
        case MoveKind::Use:
            return Use(state);
    }
    return {};
}

// Each length of a walk is a move of its own: three free cells ahead give walks of 1, 2 and 3.
// Each is computed from the end of the one before, not from the start again.
void PuzzleRules::Moves(const PuzzleState& state, std::vector<std::pair<PuzzleMove, MoveResult>>& out) const {
    out.clear();
    if (state.finished || state.stuck) return;
    static constexpr int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : kDirs) {
        PuzzleState at = state;
        int total = 0;
        for (int n = 1;; ++n) {
            MoveResult r = Step(at, d[0], d[1]);
            if (r.outcome == MoveOutcome::Refused) break;
            total += r.cells;
            r.cells = total;
            // The same stopping rule as in Apply, so a listed walk replays to the same result.
            const bool goesOn = r.outcome == MoveOutcome::Settled && !r.carriedOn;
            // Copied before r is moved into the list on the next line.
            at = r.state;
            out.emplace_back(PuzzleMove::Walk(d[0], d[1], n), std::move(r));
            // The bound is tested after the entry is added, so a direction yields at most 65
            // walks.
            if (!goesOn || n > 64) break;
        }
    }
    for (const bool right : {true, false}) {
        MoveResult r = ChangeLight(state, right);
        if (r.outcome != MoveOutcome::Refused) out.emplace_back(PuzzleMove::Light(right), std::move(r));
    }
    MoveResult use = Use(state);
    // A use that leaves everything as it was, as exchanging two orbs of one colour can, is left
    // out. Dying or getting stuck is listed even so.
    if (use.outcome != MoveOutcome::Refused && !(use.outcome == MoveOutcome::Settled && use.state == state))
        out.emplace_back(PuzzleMove::UseOrb(), std::move(use));
}
