/*
 * Places the glyphs of a text in a rectangle, in pixels with y growing upward from the bottom
 * edge. Lay calls LayOnce, which measures each character with its resolved face, lets BreakLines
 * split them into lines, and then walks the lines to make quads from the glyph atlas. LayOnce
 * gives up if the atlas restarts midway, and Lay repeats the pass. With bestFit, Lay also searches
 * for a smaller size, running a full layout for each candidate.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"

namespace ew {

namespace {

// The no-break space (0x00A0) counts as blank for trimming and overflow, though MayBreakBetween
// refuses a break beside it. A newline is not a space here; BreakLines handles it itself.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00A0;
}

// Scripts written without spaces: a line may break between any two of them.
bool IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3100 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

// Marks that never begin a line (closing punctuation, small kana, the long vowel).
bool NeverStartsLine(char32_t c) {
    static const char32_t marks[] = {U'、', U'。', U'，', U'．', U'！', U'？', U'）', U'」', U'』',
                                     U'】', U'〉', U'》', U'ー', U'…',  U'・', U'：', U'；', U'ぁ',
                                     U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ァ',
                                     U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'!',
                                     U'?',  U'.',  U',',  U':',  U';',  U')',  U'»',  U'”',  U'%'};
    return std::find(std::begin(marks), std::end(marks), c) != std::end(marks);
}

bool NeverEndsLine(char32_t c) {
    static const char32_t marks[] = {U'（', U'「', U'『', U'【', U'〈', U'《',
                                     U'(',  U'«',  U'“',  U'„',  U'¿',  U'¡'};
    return std::find(std::begin(marks), std::end(marks), c) != std::end(marks);
}

// One per code point, at the same index as in the text. A newline or an unresolved character keeps
// a null face and zero advance.
struct Item {
    char32_t c = 0;
    const FontLibrary::Face* face = nullptr;
    float advance = 0.0f;  // pixels, with the kerning toward the next
};

struct Line {
    std::size_t begin = 0, end = 0;  // items, end exclusive (trailing spaces dropped)
    float width = 0.0f;
};

// Fills each line greedily and steps back to the last allowed break when an item does not fit.
// With advances of 10 and maxWidth 45, "ab cd" overflows at 'd' (50). The last break lies before
// 'c', so the first line is "ab" with width 20, its space trimmed, and "cd" follows.
void BreakLines(const std::vector<Item>& items, float maxWidth, bool wrap, std::vector<Line>& lines) {
    lines.clear();
    std::size_t start = 0;
    // The <= lets a text that ends in a newline get its empty last line; an empty text gives one
    // empty line.
    while (start <= items.size()) {
        float width = 0.0f;
        std::size_t i = start;
        std::size_t lastBreak = start;  // a break before item lastBreak
        bool forced = false;
        for (; i < items.size(); ++i) {
            const char32_t c = items[i].c;
            if (c == U'\n') {
                forced = true;
                break;
            }
            // Noted before the overflow test, so a break right in front of the item that does not
            // fit can be used.
            if (i > start && TextLayout::MayBreakBetween(items[i - 1].c, c)) lastBreak = i;
            // Requiring i > start puts at least one item on each line; without it a glyph wider
            // than the rectangle would stall the loop. Spaces may hang over the edge because they
            // are trimmed afterwards.
            const bool overflow = wrap && maxWidth > 0.0f && width + items[i].advance > maxWidth + 0.01f &&
                                  !IsSpace(c) && i > start;
            if (overflow) break;
            width += items[i].advance;
        }
        std::size_t end = i, next = i;
        if (forced) {
            next = i + 1;
        } else if (i < items.size()) {
            // Wrapped: back to the last opportunity, or cut the overlong word here.
            if (lastBreak > start) end = next = lastBreak;
        }
        // Spaces at the end of a line take no room.
        std::size_t trimmed = end;
        while (trimmed > start && IsSpace(items[trimmed - 1].c))
            --trimmed;
        Line line{start, trimmed, 0.0f};
        for (std::size_t k = start; k < trimmed; ++k)
            line.width += items[k].advance;
        lines.push_back(line);
        if (next >= items.size() && !forced) break;
        // The spaces that ended a wrapped line do not begin the next one.
        if (!forced)
            while (next < items.size() && IsSpace(items[next].c) && items[next].c != U'\n')
                ++next;
        start = next;
        // Only skipped spaces were left, so no further line is begun for them.
        if (start == items.size() && !forced) break;
    }
}

// Returns false only if the glyph atlas restarted during the pass; the glyphs in out are then
// unusable and the caller must lay again. A missing primary font returns true with no glyphs,
// since repeating would not help.
bool LayOnce(const std::vector<char32_t>& text, const TextLayoutSettings& s, float size,
             TextLayoutResult& out) {
    FontLibrary& fonts = FontLibrary::Shared();
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    const std::uint64_t generation = atlas.generation();
    out.glyphs.clear();
    out.size = size;
    int primaryId = 0;
    const Font* primary = fonts.Primary(s.font, primaryId);
    if (!primary) return true;

    std::vector<Item> items(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        items[i].c = text[i];
        if (text[i] == U'\n') continue;
        // A tab is measured as a single space.
        const char32_t shown = text[i] == U'\t' ? U' ' : text[i];
        items[i].face = fonts.Resolve(s.font, shown);
        if (!items[i].face) continue;
        const Font& font = *items[i].face->font;
        items[i].advance = static_cast<float>(font.Advance(items[i].face->glyph)) * font.ScaleForSize(size);
    }
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        const auto* a = items[i].face;
        const auto* b = items[i + 1].face;
        // Glyph numbers only mean something within one font, so a pair from two different fonts
        // gets no kerning.
        if (a && b && a->font == b->font)
            items[i].advance +=
                static_cast<float>(a->font->Kerning(a->glyph, b->glyph)) * a->font->ScaleForSize(size);
    }

    std::vector<Line> lines;
    BreakLines(items, s.width, s.wrap, lines);
    const float scale = primary->ScaleForSize(size);
    const float ascent = static_cast<float>(primary->ascent()) * scale;
    const float descent = static_cast<float>(-primary->descent()) * scale;
    const float lineHeight = static_cast<float>(primary->ascent() - primary->descent() + primary->lineGap()) *
                             scale * s.lineSpacing;
    const auto count = static_cast<float>(lines.size());
    // The first line takes ascent plus descent, later ones a line height each: with 20, 5 and 30,
    // three lines make 25 + 60 = 85.
    const float textHeight = ascent + descent + std::max(count - 1.0f, 0.0f) * lineHeight;
    float textWidth = 0.0f;
    for (const Line& line : lines)
        textWidth = std::max(textWidth, line.width);

    const int anchor = static_cast<int>(s.anchor);
    // Relies on TextAnchor's order, three columns to a row: MiddleRight is 5, so column 2 and row
    // 1.
    const int column = anchor % 3, row = anchor / 3;
    float top = s.height;  // the first line's top
    // With height 100 and a text 40 high, the top is 100 for the upper row, 70 for the middle and
    // 40 for the lower.
    if (row == 1) top = (s.height + textHeight) * 0.5f;
    if (row == 2) top = textHeight;
    const float k = size / Font::kFieldSize;
    float left = s.width, right = 0.0f;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float pen = 0.0f;
        if (column == 1) pen = (s.width - line.width) * 0.5f;
        if (column == 2) pen = s.width - line.width;
        left = std::min(left, pen);
        right = std::max(right, pen + line.width);
        const float baseline = top - ascent - static_cast<float>(n) * lineHeight;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Item& item = items[i];
            if (item.face && !IsSpace(item.c)) {
                const AtlasGlyph& g = atlas.Find(*item.face->font, item.face->id, item.face->glyph);
                // Quads laid before the restart carry texture coordinates into the old atlas
                // contents, so the whole pass is dropped.
                if (atlas.generation() != generation) return false;  // the atlas started again
                if (g.visible) {
                    LaidGlyph laid;
                    laid.x0 = pen + static_cast<float>(g.offsetX) * k;
                    // offsetY counts downward while y grows upward, so it is subtracted to get the
                    // quad's top; the height then leads down to y0.
                    laid.y1 = baseline - static_cast<float>(g.offsetY) * k;
                    laid.x1 = laid.x0 + static_cast<float>(g.width) * k;
                    laid.y0 = laid.y1 - static_cast<float>(g.height) * k;
                    laid.u0 = g.u0, laid.v0 = g.v0, laid.u1 = g.u1, laid.v1 = g.v1;
                    out.glyphs.push_back(laid);
                }
            }
            // Spaces and invisible glyphs move the pen too, though they add no quad.
            pen += item.advance;
        }
    }
    out.lines = static_cast<int>(lines.size());
    out.textWidth = textWidth;
    out.textHeight = textHeight;
    out.left = lines.empty() ? 0.0f : left;
    out.right = lines.empty() ? 0.0f : right;
    out.top = top;
    out.bottom = top - textHeight;
    constexpr float kSlack = 0.5f;
    // Half a pixel of slack absorbs rounding. A centred text can leave at both ends: 120 high in
    // 100 gives top 110 and bottom -10.
    out.overflows = out.left < -kSlack || out.right > s.width + kSlack || out.bottom < -kSlack ||
                    out.top > s.height + kSlack;
    out.generation = generation;
    return true;
}

}  // namespace

bool TextLayout::MayBreakBetween(char32_t before, char32_t after) {
    // A no-break space holds its neighbours together (French "retour !").
    if (before == 0x00A0 || after == 0x00A0) return false;
    // Comes before the rules that allow a break, because many of these marks also count as
    // ideographic and would otherwise be split off.
    if (NeverStartsLine(after) || NeverEndsLine(before)) return false;
    // No break between two spaces, so the opportunity falls after the last one of a run.
    if (IsSpace(before) && !IsSpace(after)) return true;
    if (before == U'-' || before == 0x2013 || before == 0x2014 || before == U'/') return !IsSpace(after);
    return IsIdeographic(before) || IsIdeographic(after);
}

void TextLayout::Lay(const std::vector<char32_t>& text, const TextLayoutSettings& s, TextLayoutResult& out) {
    // Cleared first, so a refused size or rectangle leaves an empty result that does not overflow.
    out = TextLayoutResult{};
    if (!std::isfinite(s.size) || s.size < 1.0f || !std::isfinite(s.width) || !std::isfinite(s.height))
        return;
    // A fresh start of the glyph atlas midway makes the laid coordinates
    // stale: lay again (the second time every glyph fits).
    const auto layAt = [&](float size) {
        // Bounded, so a text that restarts the atlas on each pass cannot loop forever.
        for (int attempt = 0; attempt < 4; ++attempt)
            if (LayOnce(text, s, size, out)) return;
    };
    layAt(s.size);
    if (!s.bestFit || !out.overflows) return;
    // The largest whole size that fits, between minSize and size.
    int low = static_cast<int>(std::max(1.0f, std::min(s.minSize, s.size)));
    // The full size has just overflowed, so the search starts one below it. It assumes that if a
    // size overflows, larger ones do too.
    int high = static_cast<int>(s.size) - 1;
    // If no candidate fits, the smallest size is used and the result still reports the overflow.
    int best = low;
    while (low <= high) {
        const int mid = (low + high) / 2;
        layAt(static_cast<float>(mid));
        if (out.overflows) {
            high = mid - 1;
        } else {
            best = mid;
            low = mid + 1;
        }
    }
    // out holds the last size probed, which need not be the best one, so that size is laid again.
    layAt(static_cast<float>(best));
}

}  // namespace ew
