#include "characters/GateMap.h"

bool GateMap::Add(CellCoord cell, int32_t gate) {
    int32_t existing = 0;
    if (Find(cell, existing)) return false;
    entries_.push_back({cell, gate});
    return true;
}

bool GateMap::Find(CellCoord cell, int32_t& gate) const {
    // A handful of gates per level: a scan beats any index.
    for (const Entry& e : entries_) {
        if (e.cell == cell) {
            gate = e.gate;
            return true;
        }
    }
    return false;
}
