#include "characters/CellCoord.h"

#include <cmath>
#include <limits>

namespace {

int32_t Clamp32(double v) {
    if (!(v == v)) return std::numeric_limits<int32_t>::max();  // NaN: no board's cell
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

CellCoord RoundedCell(const ew::Vector3& p) {
    // nearbyint rounds halves to even under the default rounding mode.
    return {Clamp32(std::nearbyint(static_cast<double>(p.x))),
            Clamp32(std::nearbyint(static_cast<double>(p.z)))};
}

CellCoord TruncatedCell(const ew::Vector3& p) {
    return {Clamp32(std::trunc(static_cast<double>(p.x))), Clamp32(std::trunc(static_cast<double>(p.z)))};
}
