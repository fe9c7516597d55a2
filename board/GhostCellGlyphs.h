#pragma once
// GhostCellGlyphs: tells a ghost cell's shader which colours the cell answers
// to, so the board can be read at a glance and without telling colours
// apart. Each accepted colour of the current set is drawn on the cell's faces
// as a glyph of its own shape, filled with that colour: red a disc, green a
// triangle, blue a square, yellow (red + green) a diamond, cyan (green +
// blue) a cross, magenta (red + blue) a hexagon, white a ring. A trap cell's
// other set shows on the lower half of its sides, and a striped border and
// a zigzag seam mark it as a cell that will swap.
//
//   GhostCellGlyphs::Show(cell);   // at creation and after every trap swap
//
// The values go to the shader as "_Accept0".."_Accept3" (the current set;
// alpha 0 where there is none), "_Other0".."_Other3" (the other set of a trap
// cell, else the current one again) and "_Trap" (1 on a trap cell). They sit
// beside the cell's own look values, which they never touch. Sets longer
// than four show their first four; a cell without renderers gets nothing.

#include <vector>

#include "engine/core/Math.h"

class GhostCellScript;
namespace ew {
class Material;
}

class GhostCellGlyphs {
public:
    static constexpr int MAX_GLYPHS = 4;

    static void Show(GhostCellScript& cell);
    // Writes one material's glyph values.
    static void Write(ew::Material& material, const std::vector<ew::Color>& current,
                      const std::vector<ew::Color>& other, bool trap);
};
