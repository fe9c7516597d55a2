#pragma once
// Font: one TrueType or OpenType (CFF) face read with stb_truetype: which
// characters it has, their advances and kerning, its line metrics, and each
// glyph's picture as a signed distance field.
//
//   std::string error;
//   auto font = ew::Font::Load("fonts/Rounded.ttf", error);   // an asset path
//   int glyph = font->GlyphIndex(U'ő');                         // 0: not in the face
//   float advance = font->Advance(glyph) * font->ScaleForSize(32.0f);
//
// Metrics are in font units; ScaleForSize(px) turns them into pixels for a
// font size of px pixels per em. Bad input: Load returns nullptr with the
// file and the problem in `error` (missing, not a font, a collection index
// that is not there); a glyph index the face does not have draws nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ew {

struct GlyphBitmap {
    int width = 0, height = 0;
    // Offset of the bitmap's top-left corner from the pen at the base line,
    // pixels at the field's size, y down.
    int offsetX = 0, offsetY = 0;
    std::vector<std::uint8_t> pixels;  // top row first
};

class Font {
public:
    // Glyph pictures are made at this many pixels per em with this many
    // pixels of distance on each side of the outline.
    static constexpr float kFieldSize = 40.0f;
    static constexpr int kFieldPadding = 6;
    // The edge's value in the field, and how much the value falls per pixel.
    static constexpr int kFieldEdge = 128;
    static constexpr float kFieldPixelStep = 128.0f / kFieldPadding;

    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);
    static std::unique_ptr<Font> FromBytes(std::vector<unsigned char> bytes, const std::string& name,
                                           std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    int GlyphIndex(char32_t codePoint) const;
    bool Has(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }
    float ScaleForSize(float pixelsPerEm) const;
    int Advance(int glyph) const;
    int Kerning(int left, int right) const;
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative: below the base line
    int lineGap() const { return lineGap_; }
    // The glyph's field at kFieldSize; false for a glyph without outline (a space).
    bool RenderField(int glyph, GlyphBitmap& out) const;

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace ew
