#pragma once
// Tags: the object tag names the game finds objects by and compares against
// whatever a trigger, a collision or a ray touches. Every tag string lives
// here once; code writes Tags::Player, never "Player".
//
//   if (other.CompareTag(Tags::Player)) ...
//   if (IsWalkableTag(hit.tag())) ...
//
// The constants are string_views, so they compare with a std::string tag
// without building a temporary. The helpers answer for any text: a tag that
// is not in this list (or an empty one) is not walkable, not a ghost cell and
// leaves the step surface unchanged.

#include <string_view>

#include "game/StepSurface.h"

namespace Tags {

inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view MainCamera = "MainCamera";
inline constexpr std::string_view Room = "Room";

// Floor cells.
inline constexpr std::string_view Ground = "Ground";  // stone
inline constexpr std::string_view GroundSnow = "GroundSnow";
inline constexpr std::string_view GroundMetal = "GroundMetal";
inline constexpr std::string_view Woods = "Woods";

// Ghost cells, by their look; solid only while the lantern matches them.
inline constexpr std::string_view GhostCell = "GhostCell";
inline constexpr std::string_view GhostCellSnow = "GhostCellSnow";
inline constexpr std::string_view GhostCellMetal = "GhostCellMetal";

// Special cells and switches.
inline constexpr std::string_view SlidingCell = "SlidingCell";
inline constexpr std::string_view OilCell = "OilCell";
inline constexpr std::string_view TeleportCell = "TeleportCell";
inline constexpr std::string_view TravalatorCell = "TravalatorCell";
inline constexpr std::string_view TravalatorSwitch = "TravalatorSwitch";
inline constexpr std::string_view TwoSidedMirrorCell = "TwoSidedMirrorCell";
inline constexpr std::string_view CellSwitch = "CellSwitch";

// Volumes the hero walks into.
inline constexpr std::string_view DeathBox = "DeathBox";
inline constexpr std::string_view DialogTrigger = "DialogTrigger";

// Things to pick up.
inline constexpr std::string_view Orb = "Orb";
inline constexpr std::string_view Cookie = "Cookie";
inline constexpr std::string_view Key = "Key";
inline constexpr std::string_view Scroll = "Scroll";

// Gates.
inline constexpr std::string_view ExitGate = "ExitGate";
inline constexpr std::string_view CastleGate = "CastleGate";

// Characters.
inline constexpr std::string_view Enemy = "Enemy";
inline constexpr std::string_view Fox = "Fox";
inline constexpr std::string_view Angler = "Angler";

}  // namespace Tags

// One of the three ghost cell tags.
constexpr bool IsGhostCellTag(std::string_view tag) {
    return tag == Tags::GhostCell || tag == Tags::GhostCellSnow || tag == Tags::GhostCellMetal;
}

// Whether the hero's ground test accepts an object with this tag as ground.
// Ghost cells count: whether one is solid right now is the cell's own
// business, not the tag's.
constexpr bool IsWalkableTag(std::string_view tag) {
    return tag == Tags::Ground || tag == Tags::GroundSnow || tag == Tags::GroundMetal || tag == Tags::Woods ||
           IsGhostCellTag(tag) || tag == Tags::SlidingCell || tag == Tags::OilCell ||
           tag == Tags::TeleportCell || tag == Tags::TravalatorCell || tag == Tags::TravalatorSwitch ||
           tag == Tags::TwoSidedMirrorCell || tag == Tags::CellSwitch;
}

// The footstep family the hero switches to when its trigger enters an object
// with this tag. Sliding cells are icy, so they sound like snow; the
// mechanical cubes sound like metal.
constexpr StepSurface StepSurfaceForTag(std::string_view tag) {
    if (tag == Tags::Ground) return StepSurface::Stone;
    if (tag == Tags::GroundSnow || tag == Tags::SlidingCell) return StepSurface::Snow;
    if (tag == Tags::Woods) return StepSurface::Wood;
    if (tag == Tags::GroundMetal || tag == Tags::OilCell || tag == Tags::TeleportCell ||
        tag == Tags::TravalatorCell || tag == Tags::TwoSidedMirrorCell) {
        return StepSurface::Metal;
    }
    return StepSurface::Unchanged;
}
