#pragma once
// UiDrawList: the interface's picture for one frame, drawn over the 3D scene
// by RenderDevice::RenderInterface. The interface layer (engine/ui) fills it
// with textured quads in screen pixels (origin bottom-left, y up), already
// batched: each command draws a run of indices with one texture, in order.
//
// A vertex either shows its texture tinted by its colour (sprites, render
// textures: sdfEdge < 0) or reads its texture's red channel as a signed
// distance field (glyphs): coverage = smoothstep(edge - softness, edge +
// softness, distance), so one glyph picture serves every size, and an
// outline is the same glyph drawn with a lower edge.
//
// Pointers stay valid only during RenderInterface; devices must not keep them.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace ew {

struct UiVertex {
    float x = 0.0f, y = 0.0f;  // screen pixels
    float u = 0.0f, v = 0.0f;  // texture coordinates, origin bottom-left
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float sdfEdge = -1.0f;  // < 0: a plain picture
    float sdfSoftness = 0.0f;
};

struct UiDrawCommand {
    // One of the two; neither draws plain colour (a white texel).
    const Texture* texture = nullptr;
    const RenderTexture* renderTexture = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct UiDrawList {
    int width = 1, height = 1;  // the screen's pixels
    // Nothing drew the screen this frame (a menu without a 3D view): clear
    // it to clearColor first.
    bool clearScreen = false;
    Color clearColor = Color::Black();
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        clearScreen = false;
    }
    bool empty() const { return commands.empty(); }
};

}  // namespace ew
