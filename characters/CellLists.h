#pragma once
// CellLists: the truncated cells of a list of cell objects, as the
// characters read their areas, routes and platforms at creation.
//
//   CellsOf(CellsTransform, _cells);
//
// An entry that is a group rather than a cell (an object without a collider
// of its own, holding children) stands for its children, in order, so a level
// can list a whole platform as one object:
//
//   object Area @area
//       place TurnedFloorCell 1 0 0
//       place TurnedFloorCell 2 0 0
//   place ChasingSnail ... CellsTransform=[@area]
//
// Missing entries are skipped.

#include <vector>

#include "characters/CellCoord.h"
#include "engine/core/Ref.h"

namespace ew {
class GameObject;
}

void CellsOf(const std::vector<ew::Ref<ew::GameObject>>& objects, std::vector<CellCoord>& cells);
