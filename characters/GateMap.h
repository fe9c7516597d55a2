#pragma once
// GateMap: the cells that border closed gates, each under its gate's number.
// A closed gate stands on the edge between two neighbouring cells; both are
// in the map under one number, and the path search never steps between two
// cells that carry equal numbers (every other step into or out of them stays
// allowed). Built by PathNode::SetGates before each search.
//
//   GateMap gates;  PathNode::SetGates(GatesObjects, gates);
//   if (gates.size() >= 4) ...   // two or more closed gates
//
// A cell holds one number: adding a cell that is already there keeps the
// first number (boards never let one cell border two closed gates of one
// list). Clear() keeps the storage, so a map rebuilt every physics step
// allocates nothing once it has grown.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "characters/CellCoord.h"

class GateMap {
public:
    struct Entry {
        CellCoord cell;
        int32_t gate = 0;
    };

    void Clear() { entries_.clear(); }
    // False (and no change) when the cell is already in the map.
    bool Add(CellCoord cell, int32_t gate);
    // The gate number of a cell, or false when the cell is not in the map.
    bool Find(CellCoord cell, int32_t& gate) const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
