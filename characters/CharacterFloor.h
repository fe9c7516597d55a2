#pragma once
// CharacterFloor: the floor that the walking characters without a path search
// (the patrolling snails, the archive keeper) test before each stretch of
// their way: stone, snow, metal and wood cells, ghost cells, sliding cells
// and switch cells. Oil, walkways, teleports and mirror cubes are not floor
// to them, unlike to the raccoon.
//
//   if (IsCharacterFloorTag(hit.collider->tag())) ...
//
// Any other text, the empty tag included, is not floor.

#include <string_view>

#include "game/Tags.h"

constexpr bool IsCharacterFloorTag(std::string_view tag) {
    return tag == Tags::Ground || tag == Tags::GroundSnow || tag == Tags::GroundMetal || tag == Tags::Woods ||
           IsGhostCellTag(tag) || tag == Tags::SlidingCell || tag == Tags::CellSwitch;
}
