/*
 * Flattens a loaded level into lists of boxes, switches and triggers that refer to each other by
 * index. FromWorld first lists the elements that change, which fixes their indices, then walks the
 * colliders and files them as pickups, triggers or solids pointing back at those indices. Index
 * runs last and sorts the finished solids into grid columns, which Column then serves. The
 * per-element arrays of a state use the same indices, so the lists must keep their order once
 * read.
 */
#include "solver/PuzzleBoard.h"

#include <cmath>

#include "board/CellGateScript.h"
#include "board/CellPit.h"
#include "board/CookieScript.h"
#include "board/EnterGateScript.h"
#include "board/FinishCellScript.h"
#include "board/Firefly.h"
#include "board/GhostCellScript.h"
#include "board/GhostCellVolume.h"
#include "board/GridScript.h"
#include "board/MeltingCellScript.h"
#include "board/SlidingCellScript.h"
#include "board/TeleportCube.h"
#include "board/TravalatorCube.h"
#include "board/TravalatorSwitch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/Controller.h"

namespace {

// Slack that keeps a box spilling less than a thousandth over a cell boundary out of the
// neighbouring column.
constexpr float kHair = 1e-3f;

// Compares addresses, so it finds this very component and not an equal one. The result -1 means
// the item has no index on the board.
template <class T>
int IndexOf(const std::vector<T*>& list, const T* item) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == item) return static_cast<int>(i);
    }
    return -1;
}

// The ghost cell a collider belongs to: on its object or the nearest ancestor.
GhostCellScript* GhostCellOf(const ew::Collider& col) {
    for (ew::Transform* t = &col.transform(); t; t = t->parent()) {
        if (GhostCellScript* cell = t->gameObject().GetComponent<GhostCellScript>()) return cell;
    }
    return nullptr;
}

// Places a gate's bars at a height they do not have at the moment of reading.
ew::Bounds Shifted(const ew::Bounds& box, float dy) {
    return {box.min + ew::Vector3(0.0f, dy, 0.0f), box.max + ew::Vector3(0.0f, dy, 0.0f)};
}

// Re-expresses a world box around an origin, so that adding another position later gives the box
// there. The hero and the orbs change place from state to state, so their boxes are kept this way.
ew::Bounds Relative(const ew::Bounds& box, const ew::Vector3& origin) {
    return {box.min - origin, box.max - origin};
}

}  // namespace

// Colours match by equality and new ones go to the end, so indices handed out earlier stay valid.
// After the initial black, asking for A, A and B gives 1, 1 and 2.
int PuzzleBoard::ColorIndex(const ew::Color& color) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if (palette[i] == color) return static_cast<int>(i);
    }
    palette.push_back(color);
    return static_cast<int>(palette.size()) - 1;
}

PuzzleBoard PuzzleBoard::FromWorld(ew::World& world) {
    PuzzleBoard board;
    Controller* hero = world.FindObjectOfType<Controller>();
    if (!hero) {
        board.problem_ = "the level has no hero";
        return board;
    }
    const ew::Transform& heroRoot = hero->transform();
    board.heroSpeed = hero->MaxSpeed;

    // The elements that change, in the order the game made them.
    const std::vector<GhostCellScript*> ghosts = world.FindObjectsOfType<GhostCellScript>();
    const std::vector<GridScript*> gates = world.FindObjectsOfType<GridScript>();
    const std::vector<MeltingCellScript*> meltings = world.FindObjectsOfType<MeltingCellScript>();
    const std::vector<TravalatorCube*> walkways = world.FindObjectsOfType<TravalatorCube>();
    const std::vector<TeleportCube*> teleports = world.FindObjectsOfType<TeleportCube>();
    const std::vector<EnterGateScript*> entries = world.FindObjectsOfType<EnterGateScript>();
    board.entryCount = static_cast<int>(entries.size());

    // The entries follow the component list one for one, so an index found with IndexOf below fits
    // both. Their boxes stay empty until the collider pass fills them.
    for (GhostCellScript* g : ghosts) {
        BoardGhostCell cell;
        cell.script = g;
        cell.ghostColor = g->GhostColor;
        cell.trapColor = g->TrapColor;
        board.ghosts.push_back(cell);
    }
    // The exit is recognised by its object's tag. With no such object, or one without a
    // GridScript, exitGate stays -1 and the last cookie opens nothing.
    ew::GameObject* exitObject = world.FindWithTag(Tags::ExitGate);
    for (GridScript* g : gates) {
        BoardGate gate;
        gate.script = g;
        gate.enter = g->Enter;
        gate.exit = exitObject && &g->gameObject() == exitObject;
        gate.cell = g->transform().position();
        // Read before the push, so the size is the index this gate is about to get.
        if (gate.exit && board.exitGate < 0) board.exitGate = static_cast<int>(board.gates.size());
        board.gates.push_back(gate);
    }
    for (TravalatorCube* w : walkways)
        board.walkways.push_back({ew::Ref<TravalatorCube>(w), w->GetCoordX(), w->GetCoordZ()});
    for (TeleportCube* t : teleports) {
        BoardTeleport tp;
        // The destination is stored with or without a partner; the rules test hasPartner before
        // they use it.
        tp.hasPartner = static_cast<bool>(t->teleportCube);
        tp.destination = t->Destination();
        tp.cell = t->transform().position();
        board.teleports.push_back(tp);
    }
    for (MeltingCellScript* m : meltings) {
        BoardMelting melting;
        melting.script = m;
        board.meltings.push_back(melting);
    }

    // Orbs and the hero's boxes.
    board.palette.push_back(ew::Color::Black());
    // Black has to be in the palette before this call, because the rules read a carried index of 0
    // as empty hands. A hero whose firefly colour is black adds nothing here.
    board.ColorIndex(hero->fireflyColor());
    for (Firefly* orb : world.FindObjectsOfType<Firefly>()) {
        // A firefly attached to the hero does not lie on the board, and the hero's own colour is
        // already in.
        if (orb->transform().IsChildOf(heroRoot)) continue;
        board.ColorIndex(orb->color);
    }
    const ew::Vector3 heroPos = heroRoot.position();
    // The rules ask for different sets: solid boxes for melting cells and for being caught in a
    // ghost cell, trigger boxes for pressing switches, and all of them for pickups, orbs, death
    // and the finish.
    for (ew::Collider* c : hero->gameObject().GetComponentsInChildren<ew::Collider>()) {
        const ew::Bounds rel = Relative(c->bounds(), heroPos);
        board.heroAll_.push_back(rel);
        (c->isTrigger ? board.heroVolume_ : board.heroSolid_).push_back(rel);
    }

    int pits = 0;
    bool extentSet = false;
    for (ew::Collider* c : world.FindObjectsOfType<ew::Collider>()) {
        ew::GameObject& object = c->gameObject();
        if (c->transform().IsChildOf(heroRoot)) continue;
        if (ew::Rigidbody* body = c->attachedRigidbody(); body && !body->transform().IsChildOf(heroRoot)) {
            // Characters move on their own; the tools do not model them yet.
            continue;
        }
        const ew::Bounds box = c->bounds();
        // Triggers become areas to enter and add nothing to solids. One that matches no branch
        // leaves no trace on the board.
        if (c->isTrigger) {
            if (CookieScript* pickup = object.GetComponent<CookieScript>()) {
                // A pickup already taken gets no index at all; the count of cookies taken earlier
                // comes from the game manager further down.
                if (pickup->taken()) continue;
                const CookieScript::Kind kind = pickup->kind();
                if (kind == CookieScript::Kind::Other) continue;
                const PickupKind k = kind == CookieScript::Kind::Key      ? PickupKind::Key
                                     : kind == CookieScript::Kind::Scroll ? PickupKind::Scroll
                                                                          : PickupKind::Cookie;
                board.pickups.push_back({ew::Ref<CookieScript>(pickup), k, box});
            } else if (FinishCellScript* finish = object.GetComponent<FinishCellScript>()) {
                if (!finish->AllWorlds) board.finishes.push_back({box, object.Name()});
            } else if (object.CompareTag(Tags::DeathBox)) {
                board.deathBoxes.push_back({box, object.Name()});
            } else if (object.CompareTag(Tags::Orb)) {
                // One box serves for all orbs, placed around each orb's position by the rules, so
                // a later orb simply overwrites it.
                board.orbBox = Relative(box, object.transform().position());
            } else if (object.GetComponent<GhostCellVolume>()) {
                const int g = IndexOf(ghosts, GhostCellOf(*c));
                if (g >= 0) {
                    board.ghosts[static_cast<std::size_t>(g)].volume = box;
                    board.ghosts[static_cast<std::size_t>(g)].hasVolume = true;
                }
            } else if (MeltingCellScript* m = object.GetComponent<MeltingCellScript>()) {
                const int i = IndexOf(meltings, m);
                if (i >= 0) board.meltings[static_cast<std::size_t>(i)].trigger = box;
            }
            continue;
        }

        BoardSolid solid;
        solid.box = box;
        solid.name = object.Name();
        solid.tag = c->tag();
        solid.walkable = IsWalkableTag(c->tag());
        solid.ghostTag = IsGhostCellTag(c->tag());
        if (object.GetComponentInParent<CellPit>()) {
            // Doors that swing on a clock: a hole to the tools.
            ++pits;
            continue;
        }
        // A solid anywhere below a ghost cell comes and goes with that cell, but only the collider
        // on the cell's own object sets the cell box.
        if (GhostCellScript* g = GhostCellOf(*c)) {
            solid.presence = SolidPresence::GhostSolid;
            solid.element = IndexOf(ghosts, g);
            if (object.GetComponent<GhostCellScript>())
                board.ghosts[static_cast<std::size_t>(solid.element)].cell = box;
        } else if (GridScript* gate = object.GetComponent<GridScript>()) {
            // Just the index for now: the two presences are given at the end, where the bars are
            // split into a closed and an open box.
            solid.element = IndexOf(gates, gate);
        } else if (MeltingCellScript* m = object.GetComponent<MeltingCellScript>()) {
            solid.presence = SolidPresence::MeltingIntact;
            solid.element = IndexOf(meltings, m);
        } else if (!c->enabled()) {
            // Only an entry switch's blocker comes on later.
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i]->col.get() == c) solid.element = static_cast<int>(i);
            }
            if (solid.element < 0) continue;
            solid.presence = SolidPresence::EntryUsed;
        }

        // What the cell does to an arriving hero, found as the hero finds it.
        if (c->CompareTag(Tags::SlidingCell)) {
            if (const SlidingCellScript* ice = object.GetComponentInParent<SlidingCellScript>()) {
                solid.slideX = ice->StepX();
                solid.slideZ = ice->StepZ();
                // Ice without a step stays Plain. As a sliding cell it would hand PuzzleRules::Go
                // a zero direction, which returns at once and skips the test for ground underfoot.
                if (solid.slideX != 0 || solid.slideZ != 0) solid.role = CellRole::Sliding;
            }
        } else if (c->CompareTag(Tags::OilCell)) {
            solid.role = CellRole::Oil;
        } else if (c->CompareTag(Tags::TravalatorCell)) {
            if (TravalatorCube* w = object.GetComponentInParent<TravalatorCube>()) {
                solid.role = CellRole::Walkway;
                solid.roleIndex = IndexOf(walkways, w);
            }
        } else if (c->CompareTag(Tags::TeleportCell)) {
            if (TeleportCube* t = object.GetComponentInParent<TeleportCube>()) {
                solid.role = CellRole::Teleport;
                solid.roleIndex = IndexOf(teleports, t);
            }
        } else if (c->CompareTag(Tags::CellSwitch)) {
            BoardSwitch sw;
            sw.cell = object.transform().position();
            if (CellGateScript* gs = object.GetComponent<CellGateScript>()) {
                solid.role = CellRole::GateSwitch;
                // A reference that matches no listed gate gives -1 and is dropped, because the
                // rules use these indices without testing them.
                for (const ew::Ref<GridScript>& g : gs->Gates)
                    if (const int i = IndexOf(gates, g.get()); i >= 0) sw.gates.push_back(i);
            } else if (EnterGateScript* es = object.GetComponent<EnterGateScript>()) {
                solid.role = CellRole::EntrySwitch;
                // May be -1: the press then marks the entry as used and moves no gate.
                sw.entryGate = IndexOf(gates, es->gate.get());
                sw.entry = IndexOf(entries, es);
                sw.entryScript = es;
            }
            // The role doubles as the sign that a script was found. Without one the record is
            // discarded and the cell stays Plain, so roleIndex never points at an empty switch.
            if (solid.role != CellRole::Plain) {
                solid.roleIndex = static_cast<int>(board.switches.size());
                board.switches.push_back(sw);
            }
        } else if (c->CompareTag(Tags::TravalatorSwitch)) {
            if (TravalatorSwitch* ts = object.GetComponent<TravalatorSwitch>()) {
                BoardSwitch sw;
                sw.cell = object.transform().position();
                for (const ew::Ref<TravalatorCube>& w : ts->Travalators)
                    if (const int i = IndexOf(walkways, w.get()); i >= 0) sw.walkways.push_back(i);
                solid.role = CellRole::WalkwaySwitch;
                solid.roleIndex = static_cast<int>(board.switches.size());
                board.switches.push_back(sw);
            }
        }

        if (solid.walkable && solid.presence != SolidPresence::EntryUsed) {
            // The extent starts as the first walkable box. Encapsulating from the default box
            // would stretch the board to include that box as well.
            if (!extentSet) board.extent = box;
            board.extent.Encapsulate(box);
            extentSet = true;
        }

        if (GridScript* gate = object.GetComponent<GridScript>(); gate && solid.element >= 0) {
            // The bars: one box where they stand closed, one where they stand open.
            const float now = gate->height();
            const float closedY = gate->Enter ? GridScript::ENTER_CLOSED_Y : GridScript::FLOOR_CLOSED_Y;
            const float openY = gate->Enter ? GridScript::ENTER_OPEN_Y : GridScript::FLOOR_OPEN_Y;
            // Both copies share the gate's index, and a state's closed flag makes exactly one of
            // them present, so a ray cannot meet the bars twice.
            BoardSolid closed = solid, open = solid;
            closed.presence = SolidPresence::GateClosed;
            // The box was read with the bars at their present height, so the shift is the
            // difference. Bars read while closed give 0 here and openY - closedY for the open
            // copy.
            closed.box = Shifted(box, closedY - now);
            open.presence = SolidPresence::GateOpen;
            open.box = Shifted(box, openY - now);
            board.solids.push_back(closed);
            board.solids.push_back(open);
            continue;
        }
        board.solids.push_back(solid);
    }
    // The cookie count the level display (or its stand-in) took at the start.
    int cookies = 0;
    for (const BoardPickup& p : board.pickups)
        cookies += p.kind == PickupKind::Cookie ? 1 : 0;
    // In these two states the manager's counts stand, as they include cookies taken before this
    // read. Otherwise the cookies found here are the total and none counts as taken.
    if (GameManager::GameState == States::Game || GameManager::GameState == States::EndLevel) {
        board.cookieTotal = GameManager::CookiesLevelCount;
        board.cookiesTakenBefore = GameManager::CookiesLevelTaked;
    } else {
        board.cookieTotal = cookies;
    }

    // A character is a body that can meet the hero (a snail, a fox): it has
    // a collider. Bodies without one (birds of the ambience crossing the
    // sky) never touch the board.
    for (ew::Rigidbody* body : world.FindObjectsOfType<ew::Rigidbody>()) {
        if (!body->transform().IsChildOf(heroRoot) &&
            body->gameObject().GetComponentInChildren<ew::Collider>())
            ++board.characterCount;
    }
    // Notes only inform: ok() looks at the problem text alone, so a board with pits or characters
    // is still usable.
    if (pits > 0)
        board.notes_.push_back(std::to_string(pits) + " pit door(s) swing on a clock: taken as holes");
    if (board.characterCount > 0)
        board.notes_.push_back(std::to_string(board.characterCount) +
                               " moving character(s) on the board: not modelled, their moves are ignored");
    // Must follow the last push into solids, because the columns store positions in that list.
    board.Index();
    return board;
}

// Files each solid under the cells whose unit square it reaches into. A box from 0.5 to 1.5 gives
// floor(0.001) + 1 = 1 and ceil(1.999) - 1 = 1, so column 1 alone; one starting at 0.4 gives
// floor(-0.099) + 1 = 0 and lands in columns 0 and 1.
void PuzzleBoard::Index() {
    for (std::size_t i = 0; i < solids.size(); ++i) {
        const ew::Bounds& b = solids[i].box;
        const int x0 = static_cast<int>(std::floor(b.min.x - 0.5f + kHair)) + 1;
        const int x1 = static_cast<int>(std::ceil(b.max.x + 0.5f - kHair)) - 1;
        const int z0 = static_cast<int>(std::floor(b.min.z - 0.5f + kHair)) + 1;
        const int z1 = static_cast<int>(std::ceil(b.max.z + 0.5f - kHair)) - 1;
        // The outer loop rises through the solids, so the indices within a column are in ascending
        // order.
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                columns_[{x, z}].push_back(static_cast<int>(i));
    }
}

// A cell without solids yields one shared empty list, so callers can loop over the result without
// a test and a lookup never adds a column.
const std::vector<int>& PuzzleBoard::Column(int x, int z) const {
    static const std::vector<int> none;
    auto it = columns_.find({x, z});
    return it == columns_.end() ? none : it->second;
}
