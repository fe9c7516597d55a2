#include "characters/PathNode.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "board/GridScript.h"
#include "characters/PathSearch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

CellCoord PathNode::FindPath(const std::vector<CellCoord>& field, const GateMap* gates, CellCoord start,
                             CellCoord goal, const std::vector<CellCoord>* characters) {
    return PathSearch::Shared().Find(field, gates, start, goal, characters);
}

int32_t PathNode::GetHeuristicPathLength(CellCoord from, CellCoord to) {
    const int64_t d = std::llabs(int64_t{from.x} - to.x) + std::llabs(int64_t{from.z} - to.z);
    return d > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                   : static_cast<int32_t>(d);
}

CellCoord PathNode::GetPathForNode(const PathNode& node) {
    const PathNode* n = &node;
    if (!n->CameFrom) return NoStep;
    while (n->CameFrom->CameFrom)
        n = n->CameFrom;
    return n->Position;
}

namespace {

// The yaw of a cell object, 0 <= yaw < 360. Gates are laid at right angles;
// a yaw within a hundredth of a degree of one counts as that angle, since a
// rotation read back from the transform is rarely the exact float it was
// set from.
bool RightAngle(float yaw, int& quarter) {
    const float turns = yaw / 90.0f;
    const float nearest = std::round(turns);
    if (std::fabs(turns - nearest) * 90.0f > 0.01f) return false;
    quarter = static_cast<int>(nearest) % 4;
    return true;
}

}  // namespace

void PathNode::SetGates(const std::vector<ew::Ref<GridScript>>& gatesList, GateMap& map) {
    map.Clear();
    int32_t gate = 0;
    for (const ew::Ref<GridScript>& ref : gatesList) {
        const GridScript* grid = ref.get();
        if (!grid || grid->state != GridScript::GateState::Closed) continue;
        // The gate stands on the edge of the cell object that holds it.
        const ew::Transform& own = grid->transform();
        const ew::Transform& cell = own.parent() ? *own.parent() : own;
        const CellCoord a = TruncatedCell(cell.position());
        map.Add(a, gate);
        float yaw = std::fmod(cell.eulerAngles().y, 360.0f);
        if (yaw < 0.0f) yaw += 360.0f;
        int quarter = 0;
        if (RightAngle(yaw, quarter)) {
            static constexpr int32_t dx[4] = {0, 1, 0, -1};
            static constexpr int32_t dz[4] = {1, 0, -1, 0};
            map.Add({a.x + dx[quarter], a.z + dz[quarter]}, gate);
        }
        ++gate;
    }
}
