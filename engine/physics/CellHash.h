#pragma once
// CellHash: the broad phase of the physics world. Space is cut into unit cells
// that match the board's cells (cell n spans n - 0.5 .. n + 0.5 on each axis),
// and every collider is listed in each cell its box covers; so a query near the
// hero looks at a handful of entries even on a 40 x 40 board.
//
//   CellRange r = CellHash::RangeOf(bounds);
//   hash.Insert(slot, r);  ...  hash.Remove(slot, r);
//   hash.ForEachIn(CellHash::QueryRange(box), [](std::uint32_t slot) { ... });
//
// A box is listed a hair inside its faces, so a unit cube on a cell lands in
// that one cell; queries widen their own box by the margin they need. Boxes
// that cover many cells (a death volume under the whole board) or lie beyond
// the hash's reach go to one list of large entries that every query visits.
// Entries are slot numbers that the caller owns; the hash never reads them.
// Cells are found through an open-addressed table (a power of two long, at
// most half full), so a sweep's few look-ups cost a multiply and a probe.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/Bounds.h"

namespace ew {

struct CellRange {
    int x0 = 0, y0 = 0, z0 = 0, x1 = -1, y1 = -1, z1 = -1;  // inclusive; empty by default
    bool large = false;

    bool empty() const { return !large && (x1 < x0 || y1 < y0 || z1 < z0); }
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

class CellHash {
public:
    // More cells than this and a box goes to the large list.
    static constexpr long kMaxCellsPerBox = 512;
    // Cell coordinates the keys can hold (about a million cells each way).
    static constexpr int kReach = 1 << 20;

    // Cells that list a box (shrunk a hair inside its faces).
    static CellRange RangeOf(const Bounds& box);
    // Cells a query over `box` must visit (not shrunk, clipped to what is occupied).
    CellRange QueryRange(const Bounds& box) const;
    static int CellOf(float coordinate) {
        // floor(coordinate + 0.5) without a library call where it fits an int;
        // a stray far-away or NaN coordinate saturates instead of overflowing.
        const float v = coordinate + 0.5f;
        if (!(std::fabs(v) < 1.0e9f)) return v > 0.0f ? 1000000000 : -1000000000;
        const int i = static_cast<int>(v);
        return i - (v < static_cast<float>(i) ? 1 : 0);
    }

    void Insert(std::uint32_t slot, const CellRange& range);
    void Remove(std::uint32_t slot, const CellRange& range);
    void Clear();

    // The entries of one cell, or nullptr when it lists none.
    const std::vector<std::uint32_t>* Cell(int x, int y, int z) const {
        if (table_.empty()) return nullptr;
        const std::uint64_t key = Key(x, y, z);
        for (std::size_t i = SlotOf(key);; i = (i + 1) & (table_.size() - 1)) {
            const Bucket& b = table_[i];
            if (b.key == key) return lists_[b.list].empty() ? nullptr : &lists_[b.list];
            if (b.key == kNoKey) return nullptr;
        }
    }
    const std::vector<std::uint32_t>& large() const { return large_; }

    // Calls f(slot) for every entry in the range's cells and for every large
    // entry. An entry listed in several of the cells comes several times.
    template <class F>
    void ForEachIn(const CellRange& range, F&& f) const {
        for (std::uint32_t slot : large_)
            f(slot);
        if (range.empty()) return;
        for (int x = range.x0; x <= range.x1; ++x) {
            for (int y = range.y0; y <= range.y1; ++y) {
                for (int z = range.z0; z <= range.z1; ++z) {
                    if (const auto* list = Cell(x, y, z)) {
                        for (std::uint32_t slot : *list)
                            f(slot);
                    }
                }
            }
        }
    }

    // The union of every box listed in cells (grows only; Clear resets it).
    const Bounds& occupied() const { return occupied_; }
    bool hasCells() const { return hasCells_; }
    void Grow(const Bounds& box);

private:
    // Keys of cells the hash can hold are never 0 (see RangeFits).
    static constexpr std::uint64_t kNoKey = 0;
    struct Bucket {
        std::uint64_t key = kNoKey;
        std::uint32_t list = 0;  // into lists_
    };
    static std::uint64_t Key(int x, int y, int z) {
        auto part = [](int v) { return std::uint64_t(std::uint32_t(v + kReach)) & ((1u << 21) - 1); };
        return (part(x) << 42) | (part(y) << 21) | part(z);
    }
    std::size_t SlotOf(std::uint64_t key) const {
        // splitmix64's finaliser: neighbouring cells spread over the table.
        key ^= key >> 30;
        key *= 0xbf58476d1ce4e5b9ull;
        key ^= key >> 27;
        key *= 0x94d049bb133111ebull;
        key ^= key >> 31;
        return static_cast<std::size_t>(key) & (table_.size() - 1);
    }
    std::vector<std::uint32_t>& ListOf(int x, int y, int z);  // made when missing
    void Grow();

    std::vector<Bucket> table_;
    std::vector<std::vector<std::uint32_t>> lists_;  // one per cell ever listed
    std::vector<std::uint32_t> large_;
    Bounds occupied_;
    bool hasCells_ = false;
};

}  // namespace ew
