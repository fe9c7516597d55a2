#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace ew {

namespace {
constexpr int kGap = 1;  // between glyphs, so linear filtering never bleeds
}

GlyphAtlas::GlyphAtlas(int startSize)
    : texture_(std::make_unique<Texture>(startSize, startSize, TextureFormat::R8)), startSize_(startSize) {}

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

void GlyphAtlas::Reset() {
    glyphs_.clear();
    texture_->Resize(1, 1);
    texture_->Resize(startSize_, startSize_);
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
}

bool GlyphAtlas::Grow() {
    const int w = texture_->width(), h = texture_->height();
    if (w >= kMaxSize && h >= kMaxSize) return false;
    // Texture coordinates change with the size, so the atlas starts again
    // bigger and every text lays itself out anew (a rare event: the first
    // screens of a new language).
    glyphs_.clear();
    texture_->Resize(1, 1);
    if (h <= w) {
        texture_->Resize(w, std::min(h * 2, kMaxSize));
    } else {
        texture_->Resize(std::min(w * 2, kMaxSize), h);
    }
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
    return true;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    const int W = texture_->width(), H = texture_->height();
    if (width + kGap > W) return false;
    if (shelfX_ + width + kGap > W) {
        shelfY_ += shelfHeight_ + kGap;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kGap > H) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kGap;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

const AtlasGlyph& GlyphAtlas::Find(const Font& font, int fontId, int glyph) {
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(fontId)) << 32) |
                              static_cast<std::uint32_t>(glyph);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    GlyphBitmap bitmap;
    AtlasGlyph entry;
    if (glyph != 0 || font.Has(0)) {
        if (font.RenderField(glyph, bitmap) && bitmap.width > 0 && bitmap.height > 0) {
            int x = 0, y = 0;
            if (!Place(bitmap.width, bitmap.height, x, y)) {
                // Full: a bigger atlas (everything is made again as texts ask),
                // or, at the largest size, a fresh one.
                if (!Grow()) {
                    Log::Warning("glyph atlas: full at ", texture_->width(), " x ", texture_->height(),
                                 "; starting it afresh");
                    Reset();
                }
                return Find(font, fontId, glyph);
            }
            // The bitmap runs top-down; the texture bottom-up, so the shelf
            // at row y from the top of the texture is flipped into place.
            const int W = texture_->width(), H = texture_->height();
            for (int row = 0; row < bitmap.height; ++row) {
                const int textureRow = H - 1 - (y + row);
                std::memcpy(texture_->data() +
                                static_cast<std::size_t>(textureRow) * static_cast<std::size_t>(W) +
                                static_cast<std::size_t>(x),
                            bitmap.pixels.data() +
                                static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.width),
                            static_cast<std::size_t>(bitmap.width));
            }
            texture_->MarkChanged();
            entry.visible = true;
            entry.width = bitmap.width;
            entry.height = bitmap.height;
            entry.offsetX = bitmap.offsetX;
            entry.offsetY = bitmap.offsetY;
            entry.u0 = static_cast<float>(x) / static_cast<float>(W);
            entry.u1 = static_cast<float>(x + bitmap.width) / static_cast<float>(W);
            entry.v1 = static_cast<float>(H - y) / static_cast<float>(H);
            entry.v0 = static_cast<float>(H - y - bitmap.height) / static_cast<float>(H);
        }
    }
    return glyphs_.emplace(key, entry).first->second;
}

}  // namespace ew
