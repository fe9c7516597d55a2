#pragma once
// The board's path search written out plainly, step by step as the game's
// design describes it: two lists in insertion order, the whole open list
// ordered by estimate at every iteration, membership by scanning, fresh nodes
// for every search. The tests hold the fast search to its answers, and the
// benchmark measures against it.

#include <algorithm>
#include <memory>
#include <vector>

#include "characters/CellCoord.h"
#include "characters/GateMap.h"
#include "characters/PathNode.h"

namespace literal {

inline bool Contains(const std::vector<CellCoord>& list, CellCoord c) {
    for (const CellCoord& e : list)
        if (e == c) return true;
    return false;
}

inline std::vector<std::unique_ptr<PathNode>> GetNeighbours(const PathNode& pathNode, CellCoord goal,
                                                            const std::vector<CellCoord>& field,
                                                            const GateMap* gates,
                                                            const std::vector<CellCoord>* characters) {
    std::vector<std::unique_ptr<PathNode>> result;
    const CellCoord p = pathNode.Position;
    const CellCoord candidates[4] = {{p.x + 1, p.z}, {p.x - 1, p.z}, {p.x, p.z + 1}, {p.x, p.z - 1}};
    for (const CellCoord& c : candidates) {
        if (!Contains(field, c)) continue;
        if (characters && Contains(*characters, c)) continue;
        if (gates) {
            int32_t a = 0, b = 0;
            if (gates->Find(p, a) && gates->Find(c, b) && a == b) continue;
        }
        result.push_back(std::make_unique<PathNode>(
            c, &pathNode, pathNode.PathLengthFromStart + PathNode::GetDistanceBetweenNeighbours(),
            PathNode::GetHeuristicPathLength(c, goal)));
    }
    return result;
}

inline CellCoord FindPath(const std::vector<CellCoord>& field, const GateMap* gates, CellCoord start,
                          CellCoord goal, const std::vector<CellCoord>* characters) {
    if (start == goal) return NoStep;
    std::vector<std::unique_ptr<PathNode>> closed;
    std::vector<std::unique_ptr<PathNode>> open;
    open.push_back(
        std::make_unique<PathNode>(start, nullptr, 0, PathNode::GetHeuristicPathLength(start, goal)));
    while (!open.empty()) {
        // Order the whole list by estimate; a stable order keeps equals as appended.
        std::vector<PathNode*> ordered;
        for (auto& n : open)
            ordered.push_back(n.get());
        std::stable_sort(ordered.begin(), ordered.end(), [](const PathNode* a, const PathNode* b) {
            return a->EstimateFullPathLength() < b->EstimateFullPathLength();
        });
        PathNode* current = ordered.front();
        if (current->Position == goal) return PathNode::GetPathForNode(*current);
        auto at = std::find_if(open.begin(), open.end(), [&](const auto& n) { return n.get() == current; });
        closed.push_back(std::move(*at));
        open.erase(at);
        for (auto& neighbour : GetNeighbours(*current, goal, field, gates, characters)) {
            bool isClosed = false;
            for (auto& c : closed)
                if (c->Position == neighbour->Position) isClosed = true;
            if (isClosed) continue;
            PathNode* openNode = nullptr;
            for (auto& o : open) {
                if (o->Position == neighbour->Position) {
                    openNode = o.get();
                    break;
                }
            }
            if (!openNode) {
                open.push_back(std::move(neighbour));
            } else if (neighbour->PathLengthFromStart < openNode->PathLengthFromStart) {
                openNode->CameFrom = current;
                openNode->PathLengthFromStart = neighbour->PathLengthFromStart;
            }
        }
    }
    return NoStep;
}

}  // namespace literal
