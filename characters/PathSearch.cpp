#include "characters/PathSearch.h"

#include <algorithm>

#include "characters/PathNode.h"

namespace {

enum : uint8_t { Unseen = 0, Open = 1, Closed = 2 };

uint32_t HashOf(CellCoord c) {
    const uint64_t key = (uint64_t{static_cast<uint32_t>(c.x)} << 32) | static_cast<uint32_t>(c.z);
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32);
}

// The heap's order: the least estimate first, then the earliest appended,
// packed in one number (an estimate stays below 2^34, an order below 2^30).
uint64_t KeyOf(int64_t f, int32_t order) {
    return (static_cast<uint64_t>(f) << 30) | static_cast<uint32_t>(order);
}

struct Later {
    bool operator()(const PathSearchHeapEntry& a, const PathSearchHeapEntry& b) const {
        return a.key > b.key;
    }
};

}  // namespace

PathSearch& PathSearch::Shared() {
    static PathSearch search;
    return search;
}

void PathSearch::Prepare(const std::vector<CellCoord>& field, CellCoord start) {
    cells_.clear();
    heap_.clear();
    now_.clear();
    next_.clear();
    nowAt_ = 0;
    // Boards are compact: index their cells by place in the rectangle around
    // them. A scattered field (or a far-off start) uses the hash table.
    int64_t minX = start.x, maxX = start.x, minZ = start.z, maxZ = start.z;
    for (const CellCoord& c : field) {
        minX = std::min<int64_t>(minX, c.x);
        maxX = std::max<int64_t>(maxX, c.x);
        minZ = std::min<int64_t>(minZ, c.z);
        maxZ = std::max<int64_t>(maxZ, c.z);
    }
    const int64_t area = (maxX - minX + 1) * (maxZ - minZ + 1);
    dense_ = area <= std::max<int64_t>(1024, 8 * static_cast<int64_t>(field.size()));
    if (dense_) {
        minX_ = minX;
        minZ_ = minZ;
        width_ = maxX - minX + 1;
        depth_ = maxZ - minZ + 1;
        grid_.assign(static_cast<std::size_t>(area), -1);
        return;
    }
    // A table at most half full keeps probes short.
    const std::size_t cells = field.size() + 1;
    std::size_t want = 16;
    while (want < cells * 2)
        want *= 2;
    if (slots_.size() < want) {
        slots_.assign(want, Slot{});
        search_ = 0;
    }
    mask_ = static_cast<uint32_t>(slots_.size() - 1);
    if (++search_ == 0) {  // the stamps wrapped: start clean
        std::fill(slots_.begin(), slots_.end(), Slot{});
        search_ = 1;
    }
}

inline int64_t PathSearch::GridIndex(CellCoord c) const {
    const int64_t x = int64_t{c.x} - minX_, z = int64_t{c.z} - minZ_;
    if (x < 0 || z < 0 || x >= width_ || z >= depth_) return -1;
    return z * width_ + x;
}

int32_t PathSearch::NewCell(CellCoord c) {
    cells_.push_back(Cell{});
    cells_.back().pos = c;
    return static_cast<int32_t>(cells_.size() - 1);
}

inline int32_t PathSearch::Lookup(CellCoord c) const {
    if (dense_) {
        const int64_t i = GridIndex(c);
        return i < 0 ? -1 : grid_[static_cast<std::size_t>(i)];
    }
    for (uint32_t i = HashOf(c) & mask_;; i = (i + 1) & mask_) {
        const Slot& s = slots_[i];
        if (s.stamp != search_) return -1;
        if (s.cell == c) return s.id;
    }
}

int32_t PathSearch::Insert(CellCoord c) {
    if (dense_) {
        int32_t& id = grid_[static_cast<std::size_t>(GridIndex(c))];
        if (id < 0) id = NewCell(c);
        return id;
    }
    for (uint32_t i = HashOf(c) & mask_;; i = (i + 1) & mask_) {
        Slot& s = slots_[i];
        if (s.stamp != search_) {
            s = {c, search_, static_cast<int32_t>(cells_.size())};
            NewCell(c);
            return s.id;
        }
        if (s.cell == c) return s.id;
    }
}

inline void PathSearch::Push(const HeapEntry& e) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

inline PathSearch::HeapEntry PathSearch::Pop() {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    const HeapEntry e = heap_.back();
    heap_.pop_back();
    return e;
}

bool PathSearch::Compact(const std::vector<CellCoord>& field, CellCoord start, CellCoord goal) {
    // Far from the 32-bit ends the estimate never saturates, so it stays
    // consistent and the two-bucket open list is exact.
    constexpr int32_t kLimit = 1 << 29;
    const auto near = [](CellCoord c) {
        return c.x > -kLimit && c.x < kLimit && c.z > -kLimit && c.z < kLimit;
    };
    if (!near(start) || !near(goal)) return false;
    for (const CellCoord& c : field)
        if (!near(c)) return false;
    return true;
}

void PathSearch::OpenPush(int32_t id) {
    const Cell& c = cells_[static_cast<std::size_t>(id)];
    const int64_t f = int64_t{c.g} + c.h;
    if (!buckets_) {
        Push({KeyOf(f, c.order), id});
        return;
    }
    if (f != fNow_) {
        // f + 2: a new node, appended last in order, so the bucket stays sorted.
        next_.push_back(id);
        return;
    }
    // The current bucket, kept sorted by order from its read position on: a
    // new node goes last; a node whose chain got shorter keeps its old place.
    const auto orderOf = [&](int32_t k) { return cells_[static_cast<std::size_t>(k)].order; };
    if (now_.size() == nowAt_ || orderOf(now_.back()) < c.order) {
        now_.push_back(id);
        return;
    }
    auto at = std::upper_bound(now_.begin() + static_cast<std::ptrdiff_t>(nowAt_), now_.end(), c.order,
                               [&](int32_t order, int32_t k) { return order < orderOf(k); });
    now_.insert(at, id);
}

bool PathSearch::OpenPop(int32_t& id, int64_t& f) {
    if (!buckets_) {
        if (heap_.empty()) return false;
        const HeapEntry e = Pop();
        id = e.id;
        const Cell& c = cells_[static_cast<std::size_t>(id)];
        // A stale copy carries an estimate the node no longer has.
        f = e.key == KeyOf(int64_t{c.g} + c.h, c.order) ? int64_t{c.g} + c.h : -1;
        return true;
    }
    while (nowAt_ == now_.size()) {
        if (next_.empty()) return false;
        now_.swap(next_);
        next_.clear();
        nowAt_ = 0;
        fNow_ += 2;
    }
    id = now_[nowAt_++];
    f = fNow_;
    return true;
}

CellCoord PathSearch::FirstStep(int32_t goalId) const {
    // Walk back to the node whose predecessor is the start.
    int32_t id = goalId;
    if (cells_[static_cast<std::size_t>(id)].cameFrom < 0) return NoStep;
    while (cells_[static_cast<std::size_t>(cells_[static_cast<std::size_t>(id)].cameFrom)].cameFrom >= 0)
        id = cells_[static_cast<std::size_t>(id)].cameFrom;
    return cells_[static_cast<std::size_t>(id)].pos;
}

CellCoord PathSearch::Find(const std::vector<CellCoord>& field, const GateMap* gates, CellCoord start,
                           CellCoord goal, const std::vector<CellCoord>* characters) {
    if (start == goal) return NoStep;
    Prepare(field, start);
    for (const CellCoord& c : field)
        cells_[static_cast<std::size_t>(Insert(c))].inField = true;
    // The start need not be on the field; it still has its gate number.
    const int32_t startId = Insert(start);
    if (characters) {
        for (const CellCoord& c : *characters) {
            const int32_t id = Lookup(c);
            if (id >= 0) cells_[static_cast<std::size_t>(id)].taken = true;
        }
    }
    if (gates) {
        for (const GateMap::Entry& e : gates->entries()) {
            const int32_t id = Lookup(e.cell);
            if (id >= 0) cells_[static_cast<std::size_t>(id)].gate = e.gate;
        }
    }

    int32_t nextOrder = 0;
    {
        Cell& s = cells_[static_cast<std::size_t>(startId)];
        s.g = 0;
        s.h = PathNode::GetHeuristicPathLength(start, goal);
        s.cameFrom = -1;
        s.order = nextOrder++;
        s.state = Open;
        buckets_ = Compact(field, start, goal);
        fNow_ = int64_t{s.g} + s.h;
        OpenPush(startId);
    }

    int32_t topId = -1;
    int64_t topF = 0;
    while (OpenPop(topId, topF)) {
        const HeapEntry top{0, topId};
        Cell& cur = cells_[static_cast<std::size_t>(top.id)];
        if (cur.state != Open || topF != int64_t{cur.g} + cur.h) continue;  // a stale copy
        if (cur.pos == goal) return FirstStep(top.id);
        cur.state = Closed;

        const CellCoord p = cur.pos;
        const int32_t curGate = cur.gate;
        const int32_t g = cur.g + PathNode::GetDistanceBetweenNeighbours();
        // Cells at the edge of the 32-bit range have no neighbour beyond it.
        const CellCoord candidates[4] = {{p.x == INT32_MAX ? p.x : p.x + 1, p.z},
                                         {p.x == INT32_MIN ? p.x : p.x - 1, p.z},
                                         {p.x, p.z == INT32_MAX ? p.z : p.z + 1},
                                         {p.x, p.z == INT32_MIN ? p.z : p.z - 1}};
        for (const CellCoord& c : candidates) {
            if (c == p) continue;
            const int32_t id = Lookup(c);
            if (id < 0) continue;
            Cell& n = cells_[static_cast<std::size_t>(id)];
            if (!n.inField || n.taken) continue;
            if (curGate >= 0 && n.gate == curGate) continue;
            if (n.state == Closed) continue;
            if (n.state == Unseen) {
                n.state = Open;
                n.g = g;
                n.h = PathNode::GetHeuristicPathLength(c, goal);
                n.cameFrom = top.id;
                n.order = nextOrder++;
                OpenPush(id);
            } else if (g < n.g) {
                n.g = g;
                n.cameFrom = top.id;
                OpenPush(id);
            }
        }
    }
    return NoStep;
}
