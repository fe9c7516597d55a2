#pragma once
// PathSearch: the working memory of PathNode::FindPath, kept between searches
// so that a search allocates nothing once it has seen a board of its size.
//
//   PathSearch& search = PathSearch::Shared();     // the game's one search (main thread)
//   CellCoord step = search.Find(field, gates, start, goal, characters);
//
// It gives exactly the answers of the plain search that PathNode describes
// (lists in insertion order, the least estimate picked by scanning, membership
// by scanning), faster:
//   - cells are found by their place in the rectangle around the field, or
//     for a scattered field through a hash table (open addressing, entries
//     stamped with the search number, so nothing is cleared between searches);
//   - the open list gives the plain list's pick: the least estimate, and among
//     equals the one appended first. On this grid every estimate on the open
//     list is either the least one, F, or F + 2 (each step changes the
//     distance to the goal by one, and the estimate never falls along a
//     route), so two buckets sorted by order of appending do: new nodes go
//     last into theirs, a node whose chain gets shorter moves from F + 2 to
//     F at its old place, and its stale copy is skipped when it comes up.
//     Boards near the ends of the 32-bit range, where the estimate saturates,
//     use a binary heap ordered by (estimate, order) instead.
// Each cell enters the open list once, so a search costs O(n log n) for a
// field of n cells.

#include <cstdint>
#include <vector>

#include "characters/CellCoord.h"
#include "characters/GateMap.h"

// One entry of the open list's heap: (estimate, order of appending) packed.
struct PathSearchHeapEntry {
    uint64_t key;
    int32_t id;
};

class PathSearch {
public:
    static PathSearch& Shared();

    CellCoord Find(const std::vector<CellCoord>& field, const GateMap* gates, CellCoord start, CellCoord goal,
                   const std::vector<CellCoord>* characters);

private:
    struct Slot {
        CellCoord cell;
        uint32_t stamp = 0;  // equal to search_ while the slot is in use
        int32_t id = 0;
    };
    struct Cell {
        CellCoord pos;
        int32_t g = 0;
        int32_t h = 0;
        int32_t cameFrom = -1;
        int32_t order = 0;  // when it was first appended to the open list
        int32_t gate = -1;  // gate number, -1 when not in the gate map
        uint8_t state = 0;  // Unseen, Open, Closed
        bool inField = false;
        bool taken = false;  // a character stands there
    };
    using HeapEntry = PathSearchHeapEntry;

    void Prepare(const std::vector<CellCoord>& field, CellCoord start);
    int64_t GridIndex(CellCoord c) const;
    int32_t NewCell(CellCoord c);
    int32_t Lookup(CellCoord c) const;
    int32_t Insert(CellCoord c);
    void Push(const HeapEntry& e);
    HeapEntry Pop();
    static bool Compact(const std::vector<CellCoord>& field, CellCoord start, CellCoord goal);
    // The open list: two buckets, or the heap for boards near the 32-bit ends.
    void OpenPush(int32_t id);
    // The next node and the estimate it was listed with (-1 for a stale copy).
    bool OpenPop(int32_t& id, int64_t& f);
    CellCoord FirstStep(int32_t goalId) const;

    // Dense: cells by place in the rectangle around the field.
    bool dense_ = false;
    int64_t minX_ = 0, minZ_ = 0, width_ = 0, depth_ = 0;
    std::vector<int32_t> grid_;
    // Sparse: an open-addressing table.
    std::vector<Slot> slots_;
    uint32_t mask_ = 0;
    uint32_t search_ = 0;
    std::vector<Cell> cells_;
    std::vector<HeapEntry> heap_;
    bool buckets_ = true;
    int64_t fNow_ = 0;
    std::vector<int32_t> now_, next_;
    std::size_t nowAt_ = 0;
};
