#pragma once
// UiMesh: the quads one widget draws, in its rectangle's frame (pixels, y
// up), with the one texture they all use. Widgets fill it in
// Graphic::Populate; the UiSystem moves it to the screen and batches it.

#include <cstdint>
#include <vector>

#include "engine/render/UiDrawList.h"

namespace ew {

struct UiMesh {
    const Texture* texture = nullptr;
    const RenderTexture* renderTexture = nullptr;
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        texture = nullptr;
        renderTexture = nullptr;
        vertices.clear();
        indices.clear();
    }
    // A quad from (x0, y0) to (x1, y1) with texture coordinates (u0, v0) to (u1, v1).
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const Color& color, float sdfEdge = -1.0f, float sdfSoftness = 0.0f);
    static void PackColor(const Color& color, UiVertex& v);
};

}  // namespace ew
