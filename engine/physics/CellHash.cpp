#include "engine/physics/CellHash.h"

#include <algorithm>
#include <cmath>

namespace ew {

namespace {

// How far inside its faces a box is listed: a cube that sits exactly on a cell
// must not spill into the neighbours because of rounding.
constexpr float kListInset = 1e-4f;

bool RangeFits(const CellRange& r) {
    return r.x0 > -CellHash::kReach && r.x1 < CellHash::kReach && r.y0 > -CellHash::kReach &&
           r.y1 < CellHash::kReach && r.z0 > -CellHash::kReach && r.z1 < CellHash::kReach;
}

CellRange MakeRange(const Vector3& lo, const Vector3& hi, bool allowLarge) {
    // Non-finite or far-away boxes cannot be keyed; they go to the large list.
    const float limit = static_cast<float>(CellHash::kReach - 2);
    for (int a = 0; a < 3; ++a) {
        if (!(std::fabs(lo[a]) < limit) || !(std::fabs(hi[a]) < limit)) {
            CellRange r;
            r.large = true;
            return r;
        }
    }
    CellRange r{CellHash::CellOf(lo.x), CellHash::CellOf(lo.y), CellHash::CellOf(lo.z),
                CellHash::CellOf(hi.x), CellHash::CellOf(hi.y), CellHash::CellOf(hi.z)};
    if (!RangeFits(r)) {
        r.large = true;
        return r;
    }
    const long count = long(r.x1 - r.x0 + 1) * long(r.y1 - r.y0 + 1) * long(r.z1 - r.z0 + 1);
    if (allowLarge && count > CellHash::kMaxCellsPerBox) r.large = true;
    return r;
}

}  // namespace

int CellHash::CellOf(float coordinate) {
    // Saturates instead of overflowing: callers check the reach first, but a
    // stray far-away or NaN coordinate must not be undefined behaviour.
    const double cell = std::floor(static_cast<double>(coordinate) + 0.5);
    if (!(cell > -1e9)) return cell > 0 ? 1000000000 : -1000000000;
    if (cell > 1e9) return 1000000000;
    return static_cast<int>(cell);
}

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

std::uint64_t CellHash::Key(int x, int y, int z) {
    auto part = [](int v) { return std::uint64_t(std::uint32_t(v + kReach)) & ((1u << 21) - 1); };
    return (part(x) << 42) | (part(y) << 21) | part(z);
}

std::size_t CellHash::KeyHash::operator()(std::uint64_t key) const {
    // splitmix64's finaliser: neighbouring cells spread over the buckets.
    key ^= key >> 30;
    key *= 0xbf58476d1ce4e5b9ull;
    key ^= key >> 27;
    key *= 0x94d049bb133111ebull;
    key ^= key >> 31;
    return static_cast<std::size_t>(key);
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
                cells_[Key(x, y, z)].push_back(slot);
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
                auto found = cells_.find(Key(x, y, z));
                if (found != cells_.end()) drop(found->second);
            }
        }
    }
}

void CellHash::Clear() {
    cells_.clear();
    large_.clear();
    occupied_ = {};
    hasCells_ = false;
}

const std::vector<std::uint32_t>* CellHash::Cell(int x, int y, int z) const {
    auto found = cells_.find(Key(x, y, z));
    if (found == cells_.end() || found->second.empty()) return nullptr;
    return &found->second;
}

}  // namespace ew
