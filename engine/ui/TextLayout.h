#pragma once
// TextLayout: places the glyphs of a text in a rectangle: each character from
// the first font of the chain that has it, kerning between neighbours of one
// font, lines broken at spaces and hyphens (and between Chinese and Japanese
// characters, never before closing or after opening punctuation), '\n' as a
// forced break, a word too long for the line broken where it must, lines
// aligned by the anchor and spaced by lineSpacing. With bestFit the size
// shrinks (down to minSize) until the text fits its rectangle.
//
//   ew::TextLayoutSettings s; s.font = "Rounded"; s.size = 28; s.width = 300; s.height = 80;
//   ew::TextLayoutResult r;  ew::TextLayout::Lay(ew::Utf8::Decode(text), s, r);
//   if (r.overflows) ... // the text does not fit (even at minSize)
//
// Positions are pixels from the rectangle's bottom-left corner, y up. A
// character no font has takes no room (FontLibrary logs it); a size below 1
// or a non-finite size lays nothing out.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/TextAnchor.h"

namespace ew {

struct LaidGlyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bottom-left and top-right
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct TextLayoutSettings {
    std::string font = "Rounded";
    float size = 24.0f;
    float width = 0.0f, height = 0.0f;  // the rectangle
    bool wrap = true;
    TextAnchor anchor = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    float minSize = 10.0f;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    float size = 0.0f;                          // the size used (bestFit may shrink it)
    float textWidth = 0.0f, textHeight = 0.0f;  // of the laid lines
    int lines = 0;
    bool overflows = false;        // wider or taller than the rectangle
    std::uint64_t generation = 0;  // the glyph atlas's, when laid
    // The laid text's bounds, from the rectangle's bottom-left.
    float left = 0, bottom = 0, right = 0, top = 0;
};

class TextLayout {
public:
    static void Lay(const std::vector<char32_t>& text, const TextLayoutSettings& settings,
                    TextLayoutResult& out);
    // Whether a line may break between these two characters.
    static bool MayBreakBetween(char32_t before, char32_t after);
};

}  // namespace ew
