/*
 * Appends coloured quads to shared vertex and index lists, so many shapes can build up in one
 * mesh. Existing entries are never touched.
 */
#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace ew {

void UiMesh::PackColor(const Color& c, UiVertex& v) {
    // Non-finite channels become 0 before the clamp, which would pass NaN on; 0.5 rounds to 128.
    const auto byte = [](float f) {
        return static_cast<std::uint8_t>(
            std::lround(std::clamp(std::isfinite(f) ? f : 0.0f, 0.0f, 1.0f) * 255.0f));
    };
    v.r = byte(c.r), v.g = byte(c.g), v.b = byte(c.b), v.a = byte(c.a);
}

void UiMesh::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  const Color& color, float sdfEdge, float sdfSoftness) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    UiVertex v;
    PackColor(color, v);
    v.sdfEdge = sdfEdge;
    v.sdfSoftness = sdfSoftness;
    const float corners[4][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    for (const auto& c : corners) {
        v.x = c[0], v.y = c[1], v.u = c[2], v.v = c[3];
        vertices.push_back(v);
    }
    // Corners run round from (x0, y0), and both triangles share the 0-2 diagonal.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(base + i);
}

}  // namespace ew
