#pragma once
// GlyphAtlas: one texture holding the signed distance fields of every glyph
// the interface has shown, made on demand the first time a text needs a
// glyph and kept for later texts. Glyphs of all fonts share it, so a canvas's
// texts draw with one texture.
//
//   const ew::AtlasGlyph* g = atlas.Find(font, fontId, glyphIndex);  // made on first ask
//   ... quad uv = g->u0, g->v0 .. g->u1, g->v1
//
// Rows are filled on shelves; a full atlas starts again at twice the room
// (1024 -> 2048 -> 4096 on a side), at the largest size at the same room.
// Each new start counts generation() up, so texts lay themselves out again:
// a texture coordinate from an older generation must not be used.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace ew {

class Font;

struct AtlasGlyph {
    bool visible = false;  // false: nothing to draw (a space)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // Bitmap size and offset from the pen (top-left, y down) at Font::kFieldSize.
    int width = 0, height = 0, offsetX = 0, offsetY = 0;
};

class GlyphAtlas {
public:
    static constexpr int kStartSize = 1024;
    static constexpr int kMaxSize = 4096;

    // Starts at startSize a side (tests use a small one to see it grow).
    explicit GlyphAtlas(int startSize = kStartSize);
    static GlyphAtlas& Shared();

    const AtlasGlyph& Find(const Font& font, int fontId, int glyph);
    const Texture& texture() const { return *texture_; }
    std::uint64_t generation() const { return generation_; }
    std::size_t glyphCount() const { return glyphs_.size(); }
    // Empties the atlas (tests; a full atlas does it itself).
    void Reset();

private:
    bool Place(int width, int height, int& x, int& y);
    bool Grow();

    std::unique_ptr<Texture> texture_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::uint64_t generation_ = 1;
    int startSize_ = kStartSize;
};

}  // namespace ew
