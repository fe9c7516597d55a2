#pragma once
// SwitchMarks: shows which switch works which gates. Every gate switch of a
// level gets a mark of its own, one to five ivory studs, set in a ring round
// its button; each gate it toggles carries the same number of studs along
// its top rail, front and back. Switches that toggle the same set of gates
// share a mark. Marks are counted out by the switches' places on the board
// (by x, then z), so a level looks the same on every run.
//
//   SwitchMarks::Mark(cellGateScript);    // from the switch's Awake
//
// The studs are child objects named "Mark" (a switch's under the cell, a
// gate's under its bars, so they rise and sink with them). A gate already
// marked by another switch keeps its first mark. A switch without gates, or
// a level with more than five marks, goes on counting from one.

#include <vector>

class CellGateScript;

class SwitchMarks {
public:
    static constexpr int MAX_STUDS = 5;

    static void Mark(CellGateScript& cell);
    // The number of studs of `cell` among the switches of its world.
    static int StudsOf(const CellGateScript& cell);
};
