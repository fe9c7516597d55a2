#include "engine/physics/CellHash.h"

#include <algorithm>
#include <cmath>

namespace ew {

namespace {

// How far inside its faces a box is listed: a cube that sits exactly on a cell
// must not spill into the neighbours because of rounding.
constexpr float kListInset = 1e-4f;

CellRange MakeRange(const Vector3& lo, const Vector3& hi, bool allowLarge) {
    // Non-finite or far-away boxes cannot be keyed; they go to the large list.
    // Within the limit every cell fits the keys, and floor(v + 0.5) is a
    // truncation and a correction.
    constexpr float kLimit = static_cast<float>(CellHash::kReach - 2);
    const bool fits = std::fabs(lo.x) < kLimit && std::fabs(lo.y) < kLimit && std::fabs(lo.z) < kLimit &&
                      std::fabs(hi.x) < kLimit && std::fabs(hi.y) < kLimit && std::fabs(hi.z) < kLimit;
    if (!fits) {
        CellRange r;
        r.large = true;
        return r;
    }
    const auto cell = [](float coordinate) {
        const float v = coordinate + 0.5f;
        const int i = static_cast<int>(v);
        return i - (v < static_cast<float>(i) ? 1 : 0);
    };
    CellRange r{cell(lo.x), cell(lo.y), cell(lo.z), cell(hi.x), cell(hi.y), cell(hi.z)};
    if (allowLarge) {
        const long count = long(r.x1 - r.x0 + 1) * long(r.y1 - r.y0 + 1) * long(r.z1 - r.z0 + 1);
        if (count > CellHash::kMaxCellsPerBox) r.large = true;
    }
    return r;
}

}  // namespace

CellRange CellHash::RangeOf(const Bounds& box) {
    Vector3 lo = box.min + Vector3(kListInset);
    Vector3 hi = box.max - Vector3(kListInset);
    // A box thinner than the inset still needs its one cell.
    hi = glm::max(hi, lo);
    if (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z) return {};
    return MakeRange(lo, hi, true);
}

CellRange CellHash::QueryRange(const Bounds& box) const {
    if (!hasCells_) return {};
    // Nothing is listed outside the occupied box, so a query never walks beyond it.
    const Vector3 lo = glm::max(box.min, occupied_.min - Vector3(1.0f));
    const Vector3 hi = glm::min(box.max, occupied_.max + Vector3(1.0f));
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return {};
    CellRange r = MakeRange(lo, hi, false);
    if (r.large) return {};  // unreachable once clipped; keeps a NaN box from walking
    return r;
}

std::vector<std::uint32_t>& CellHash::ListOf(int x, int y, int z) {
    if ((lists_.size() + 1) * 2 > table_.size()) Grow();
    const std::uint64_t key = Key(x, y, z);
    for (std::size_t i = SlotOf(key);; i = (i + 1) & (table_.size() - 1)) {
        Bucket& b = table_[i];
        if (b.key == key) return lists_[b.list];
        if (b.key == kNoKey) {
            b.key = key;
            b.list = static_cast<std::uint32_t>(lists_.size());
            return lists_.emplace_back();
        }
    }
}

void CellHash::Grow() {
    std::vector<Bucket> old = std::move(table_);
    table_.assign(std::max<std::size_t>(64, old.size() * 2), Bucket{});
    for (const Bucket& b : old) {
        if (b.key == kNoKey) continue;
        std::size_t i = SlotOf(b.key);
        while (table_[i].key != kNoKey)
            i = (i + 1) & (table_.size() - 1);
        table_[i] = b;
    }
}

void CellHash::Grow(const Bounds& box) {
    if (!hasCells_) {
        occupied_ = box;
        hasCells_ = true;
    } else {
        occupied_.Encapsulate(box);
    }
}

void CellHash::Insert(std::uint32_t slot, const CellRange& range) {
    if (range.large) {
        large_.push_back(slot);
        return;
    }
    for (int x = range.x0; x <= range.x1; ++x) {
        for (int y = range.y0; y <= range.y1; ++y) {
            for (int z = range.z0; z <= range.z1; ++z)
                ListOf(x, y, z).push_back(slot);
        }
    }
}

void CellHash::Remove(std::uint32_t slot, const CellRange& range) {
    auto drop = [slot](std::vector<std::uint32_t>& list) {
        auto it = std::find(list.begin(), list.end(), slot);
        if (it == list.end()) return;
        // Order inside a cell carries no meaning (queries sort what they find),
        // so the last entry may take the freed place.
        *it = list.back();
        list.pop_back();
    };
    if (range.large) {
        // The large list keeps its order: it is short and walked by every query.
        auto it = std::find(large_.begin(), large_.end(), slot);
        if (it != large_.end()) large_.erase(it);
        return;
    }
    for (int x = range.x0; x <= range.x1; ++x) {
        for (int y = range.y0; y <= range.y1; ++y) {
            for (int z = range.z0; z <= range.z1; ++z) {
                if (const auto* list = Cell(x, y, z))
                    drop(lists_[static_cast<std::size_t>(list - lists_.data())]);
            }
        }
    }
}

void CellHash::Clear() {
    table_.clear();
    lists_.clear();
    large_.clear();
    occupied_ = {};
    hasCells_ = false;
}

}  // namespace ew
