#pragma once
// PathNode: the board's shortest-path search, shared by every character that
// hunts or flees (the fox of the fox battle, chasing snails and the mini-boss,
// the angler). It answers one question: the first cell to step onto on a
// shortest route from `start` to `goal`, moving one cell at a time in the four
// directions of the board, over the cells of `field`, never into a cell of
// `characters` and never across a closed gate of `gates`. The characters move
// one cell and ask again, so routes follow gates, other characters and the
// raccoon as they change.
//
//   GateMap gates;  PathNode::SetGates(GatesObjects, gates);
//   CellCoord step = PathNode::FindPath(_cells, &gates, RoundedCell(me), RoundedCell(raccoon), &others);
//   if (!IsNoStep(step)) StartRoutine(HeroGo(step.x, step.z));
//
// The answer is an A* search with unit steps and the Manhattan distance as
// estimate. Among equally short routes it picks exactly one, always the same:
// the node with the least estimate that was put on the open list first, with
// neighbours tried in the order +x, -x, +z, -z, and a node reached again by an
// equally long chain keeping its first predecessor. Which of several routes a
// character takes is part of each level's feel, so this order is fixed.
//
// Bad input: `gates` and `characters` may be null (no gates, nobody in the
// way). The answer is NoStep (100, 100) when start equals goal (even off the
// field), when the goal is off the field or taken by a character, or when no
// route exists. `start` is never tested against the field, gates or
// characters. Nothing is reported.
//
// The search runs every physics step for several characters: it keeps its
// working memory between calls (see PathSearch) and allocates nothing once
// that memory has grown to the largest board seen.

#include <cstdint>
#include <vector>

#include "characters/CellCoord.h"
#include "characters/GateMap.h"
#include "engine/core/Ref.h"

class GridScript;

class PathNode {
public:
    // One node of a search: the cell, the steps from the start along the best
    // chain known (g), the node it was reached from (none for the start), and
    // the Manhattan distance to the goal (h), fixed when the node is made.
    CellCoord Position;
    int32_t PathLengthFromStart = 0;
    const PathNode* CameFrom = nullptr;
    int32_t HeuristicEstimatePathLength = 0;

    PathNode(CellCoord position, const PathNode* cameFrom, int32_t pathLengthFromStart,
             int32_t heuristicEstimatePathLength)
        : Position(position),
          PathLengthFromStart(pathLengthFromStart),
          CameFrom(cameFrom),
          HeuristicEstimatePathLength(heuristicEstimatePathLength) {}

    // f = g + h (in 64 bits: h may be as large as the 32-bit range).
    int64_t EstimateFullPathLength() const {
        return int64_t{PathLengthFromStart} + int64_t{HeuristicEstimatePathLength};
    }

    static CellCoord FindPath(const std::vector<CellCoord>& field, const GateMap* gates, CellCoord start,
                              CellCoord goal, const std::vector<CellCoord>* characters);

    // |from.x - to.x| + |from.z - to.z|, in 64 bits inside so far-apart cells
    // do not overflow (clamped to the 32-bit range).
    static int32_t GetHeuristicPathLength(CellCoord from, CellCoord to);
    // Every step costs one.
    static constexpr int32_t GetDistanceBetweenNeighbours() { return 1; }
    // The cell right after the start on the node's chain; NoStep for the start itself.
    static CellCoord GetPathForNode(const PathNode& node);

    // The gate map of a list of gates: each closed gate, in list order, gets
    // the next number (0, 1, ...) and adds the truncated cell of the cell it
    // stands on (its parent object; a gate placed on its own is its own cell)
    // and the neighbour that the cell's yaw faces: 0 gives z + 1, 90 x + 1,
    // 180 z - 1, 270 x - 1; any other yaw adds no second cell. Open and
    // missing gates take no number. The map is cleared first.
    static void SetGates(const std::vector<ew::Ref<GridScript>>& gatesList, GateMap& map);
};
