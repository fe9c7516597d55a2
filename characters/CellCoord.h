#pragma once
// CellCoord: a board cell named by the world x and z of its centre (one cell
// is one unit; height plays no part), the no-step marker (100, 100) that the
// path search gives when there is nowhere to go, and the two ways a world
// position becomes a cell:
//
//   CellCoord c = RoundedCell(fox.position());     // where a moving character stands
//   CellCoord t = TruncatedCell(cell.position());  // cell lists built at creation
//   if (!IsNoStep(step)) StartMove(step);          // only x is tested, as every caller does
//
// Rounding takes halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0);
// truncation drops the fraction toward zero. Coordinates beyond the 32-bit
// range (or not finite) clamp to its ends, so bad positions give a far-away
// cell that no board holds rather than undefined behaviour.

#include <cstdint>

#include "engine/core/Math.h"

struct CellCoord {
    int32_t x = 0;
    int32_t z = 0;
    friend bool operator==(const CellCoord&, const CellCoord&) = default;
};

inline constexpr CellCoord NoStep{100, 100};

// Callers test only x: any cell whose x is 100 means "no step".
constexpr bool IsNoStep(const CellCoord& c) {
    return c.x == NoStep.x;
}

CellCoord RoundedCell(const ew::Vector3& position);
CellCoord TruncatedCell(const ew::Vector3& position);
