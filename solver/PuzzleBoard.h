#pragma once
// PuzzleBoard: what the level tools know of a level that does not change
// while it is played: every solid box of the board with what decides whether
// it is there (always, a ghost cell's state, a gate's, a melting cell's, an
// entry switch's blocker), what each cell does to a hero arriving on it, the
// switches and what they drive, the things to pick up, the finish, the death
// volumes, the orbs' colours and the hero's own boxes. It is read from a
// loaded, started level (a LevelRun, or any World the game runs), so it is
// exactly the board the game built from the level file; the changing part is
// a PuzzleState.
//
//   PuzzleBoard board = PuzzleBoard::FromWorld(run.world());
//   if (!board.ok()) report(board.problem());
//
// Everything is kept in the order the game made it (so the nearest-hit tie
// break of a ray matches the physics world's). Elements that change hold a
// reference to their component, so a state can be read back from the same
// world later (PuzzleState::FromWorld). Things the tools cannot model yet
// (pit doors on a timer, characters) are listed in notes(); without a hero
// the board is not ok().

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Bounds.h"

namespace ew {
class World;
}
class CookieScript;
class EnterGateScript;
class Firefly;
class GhostCellScript;
class GridScript;
class MeltingCellScript;
class TravalatorCube;

// What decides whether a solid box is there.
enum class SolidPresence : std::uint8_t {
    Always,
    GhostSolid,     // element = ghost cell: while it is not a ghost
    GateClosed,     // element = gate: its bars at the closed height
    GateOpen,       // element = gate: its bars at the open height
    MeltingIntact,  // element = melting cell: while crossings are left
    EntryUsed,      // element = entry switch: its blocker, once pressed
};

// What a cell does to the hero standing on it or arriving on it.
enum class CellRole : std::uint8_t {
    Plain,
    Sliding,
    Oil,
    Walkway,
    Teleport,
    GateSwitch,
    EntrySwitch,
    WalkwaySwitch
};

struct BoardSolid {
    ew::Bounds box;
    std::string name;
    std::string tag;
    bool walkable = false;  // the hero's ground test accepts its tag
    bool ghostTag = false;
    SolidPresence presence = SolidPresence::Always;
    int element = -1;
    CellRole role = CellRole::Plain;
    int roleIndex = -1;  // switch, walkway or teleport index
    int slideX = 0, slideZ = 0;
};

struct BoardGhostCell {
    ew::Ref<GhostCellScript> script;
    std::vector<ew::Color> ghostColor;
    std::vector<ew::Color> trapColor;
    ew::Bounds cell;    // its solid box
    ew::Bounds volume;  // the trigger that kills a hero caught inside
    bool hasVolume = false;
};

struct BoardGate {
    ew::Ref<GridScript> script;
    bool enter = false;
    bool exit = false;  // the exit grid, opened by the last cookie
    ew::Vector3 cell{0.0f};
};

struct BoardSwitch {
    std::vector<int> gates;     // gate switch: toggled on every press
    int entryGate = -1;         // entry switch: closed once
    int entry = -1;             // entry switch: its index (EntryUsed)
    std::vector<int> walkways;  // walkway switch: reversed on every press
    ew::Ref<EnterGateScript> entryScript;
    ew::Vector3 cell{0.0f};
};

struct BoardWalkway {
    ew::Ref<TravalatorCube> script;
    int dirX = 0, dirZ = 0;  // as the board started
};

struct BoardTeleport {
    bool hasPartner = false;
    ew::Vector3 destination{0.0f};  // the partner cube's position
    ew::Vector3 cell{0.0f};
};

struct BoardMelting {
    ew::Ref<MeltingCellScript> script;
    ew::Bounds trigger;  // the volume that feels the hero
};

enum class PickupKind : std::uint8_t { Cookie, Key, Scroll };

struct BoardPickup {
    ew::Ref<CookieScript> script;
    PickupKind kind = PickupKind::Cookie;
    ew::Bounds box;
};

struct BoardTrigger {
    ew::Bounds box;
    std::string name;
};

class PuzzleBoard {
public:
    static PuzzleBoard FromWorld(ew::World& world);

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    const std::vector<std::string>& notes() const { return notes_; }

    // --- Queries the rules make, over the boxes present in a state ---
    // Solid boxes touching the column of cell (x, z).
    const std::vector<int>& Column(int x, int z) const;
    // The hero's boxes, relative to its position: the solid ones (body, legs)
    // and all of them (with its trigger volume).
    const std::vector<ew::Bounds>& heroSolidBoxes() const { return heroSolid_; }
    const std::vector<ew::Bounds>& heroAllBoxes() const { return heroAll_; }
    const std::vector<ew::Bounds>& heroVolumeBoxes() const { return heroVolume_; }

    std::vector<BoardSolid> solids;
    std::vector<BoardGhostCell> ghosts;
    std::vector<BoardGate> gates;
    std::vector<BoardSwitch> switches;
    std::vector<BoardWalkway> walkways;
    std::vector<BoardTeleport> teleports;
    std::vector<BoardMelting> meltings;
    std::vector<BoardPickup> pickups;  // the ones not taken when the board was read
    std::vector<BoardTrigger> finishes;
    std::vector<BoardTrigger> deathBoxes;
    ew::Bounds orbBox{};             // an orb's trigger box around its position
    std::vector<ew::Color> palette;  // black first, then every orb colour
    int cookieTotal = 0;             // the level's cookies, as the level display counted them
    int cookiesTakenBefore = 0;      // taken before the board was read
    int exitGate = -1;
    int entryCount = 0;
    int characterCount = 0;  // characters on the board (not modelled yet)
    float heroSpeed = 3.0f;
    // The whole board: the box around every cell.
    ew::Bounds extent{};

    // The palette index of a colour, adding it when new.
    int ColorIndex(const ew::Color& color);

private:
    void Index();

    std::string problem_;
    std::vector<std::string> notes_;
    std::vector<ew::Bounds> heroSolid_, heroAll_, heroVolume_;
    std::map<std::pair<int, int>, std::vector<int>> columns_;
};
