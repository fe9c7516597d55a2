/*
 * Keeps a string with its style, lays it out when something relevant has changed, and turns the
 * result into textured quads. Populate asks Layout for glyph positions in pixels, then emits the
 * same glyphs up to three times with different colours and edge thresholds. Layout caches its last
 * result together with the settings and text it was made for. The setters call MarkChanged, while
 * the public style fields are covered by HashDrawnFields.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Utf8.h"

namespace ew {

Text::Text() {
    // Labels let the pointer through to the button or panel under them.
    raycastTarget = false;
}

// The cached layout and decoded points are not copied. Their valid flags start false, so the copy
// lays itself out on first use.
Text::Text(const Text& other)
    : Graphic(other),
      alignment(other.alignment),
      wrap(other.wrap),
      lineSpacing(other.lineSpacing),
      bestFit(other.bestFit),
      minFontSize(other.minFontSize),
      outline(other.outline),
      outlineColor(other.outlineColor),
      outlineWidth(other.outlineWidth),
      shadow(other.shadow),
      shadowColor(other.shadowColor),
      shadowOffset(other.shadowOffset),
      text_(other.text_),
      font_(other.font_),
      fontSize_(other.fontSize_) {}

void Text::SetText(std::string utf8) {
    if (utf8 == text_) return;
    text_ = std::move(utf8);
    // Only the text needs this flag; Layout notices a new font or size by comparing settings.
    pointsValid_ = false;
    MarkChanged();
}

void Text::SetFont(std::string fontName) {
    if (fontName == font_) return;
    font_ = std::move(fontName);
    MarkChanged();
}

void Text::SetFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    MarkChanged();
}

// These fields can be written directly, without MarkChanged, so a change in them shows only
// through this hash. A new public field that affects drawing belongs here too.
void Text::HashDrawnFields(UiStamp::Hash& hash) const {
    hash.Value(alignment);
    hash.Value(wrap);
    hash.Value(lineSpacing);
    hash.Value(bestFit);
    hash.Value(minFontSize);
    hash.Value(outline);
    hash.Value(outlineColor);
    hash.Value(outlineWidth);
    hash.Value(shadow);
    hash.Value(shadowColor);
    hash.Value(shadowOffset);
}

const TextLayoutResult& Text::Layout(float width, float height, float scale) {
    TextLayoutSettings s;
    s.font = font_;
    // Sizes become pixels here, to match width and height. lineSpacing is a factor and stays
    // unscaled.
    s.size = fontSize_ * scale;
    s.width = width;
    s.height = height;
    s.wrap = wrap;
    s.anchor = alignment;
    s.lineSpacing = lineSpacing;
    s.bestFit = bestFit;
    s.minSize = minFontSize * scale;
    // The generation is part of the key because a restarted glyph atlas makes the stored texture
    // coordinates stale, even if the text and settings are the same.
    const bool same = laidValid_ && laid_.generation == GlyphAtlas::Shared().generation() &&
                      laidText_ == text_ && laidFor_.font == s.font && laidFor_.size == s.size &&
                      laidFor_.width == s.width && laidFor_.height == s.height && laidFor_.wrap == s.wrap &&
                      laidFor_.anchor == s.anchor && laidFor_.lineSpacing == s.lineSpacing &&
                      laidFor_.bestFit == s.bestFit && laidFor_.minSize == s.minSize;
    if (same) return laid_;
    // A new size or rectangle reuses the decoded points. The text comparison also catches a text_
    // that changed without SetText.
    if (!pointsValid_ || laidText_ != text_) {
        Utf8::Decode(text_, points_);
        pointsValid_ = true;
    }
    TextLayout::Lay(points_, s, laid_);
    laidFor_ = s;
    laidText_ = text_;
    laidValid_ = true;
    return laid_;
}

void Text::Populate(UiMesh& mesh, const UiRect& rect, float scale) {
    const TextLayoutResult& r = Layout(rect.width, rect.height, scale);
    if (r.glyphs.empty()) return;
    mesh.texture = &GlyphAtlas::Shared().texture();
    // How far the field's value falls per screen pixel at this size.
    const float pixelsPerField = r.size / Font::kFieldSize;
    // Larger text spreads the field over more pixels, so each pixel covers less of it: at twice
    // kFieldSize the fall per pixel is halved. The lower bound avoids dividing by zero.
    const float perPixel = Font::kFieldPixelStep / 255.0f / std::max(pixelsPerField, 1e-3f);
    const float softness = std::min(0.6f * perPixel, 0.25f);
    const float edge = static_cast<float>(Font::kFieldEdge) / 255.0f;
    const auto emit = [&](const Color& c, float dx, float dy, float glyphEdge) {
        for (const LaidGlyph& g : r.glyphs)
            mesh.Quad(rect.x + g.x0 + dx, rect.y + g.y0 + dy, rect.x + g.x1 + dx, rect.y + g.y1 + dy, g.u0,
                      g.v0, g.u1, g.v1, c, glyphEdge, softness);
    };
    const Color fill = drawColor();
    const auto faded = [&](Color c) {
        // Scales by how far the fill's alpha differs from color's own: with color.a 0.5 and fill.a
        // 0.25, a shadow alpha of 0.4 becomes 0.2, times the tint's alpha. The 1e-6 guards a fully
        // transparent colour.
        c.a *= stateTint().a * fill.a / std::max(color.a, 1e-6f);
        return c;
    };
    float outlineEdge = edge;
    // A lower threshold takes in more of the field around the glyph, which widens it by
    // outlineWidth pixels after scaling. The floor keeps the soft band above zero, the value far
    // from a glyph, so that the quad's background does not show.
    if (outline && outlineWidth > 0 && std::isfinite(outlineWidth))
        outlineEdge = std::max(edge - outlineWidth * scale * perPixel, softness + 0.02f);
    // Quads go in back to front: shadow, outline, fill. The shadow uses the outline's threshold,
    // so it matches the widened shape.
    if (shadow && std::isfinite(shadowOffset.x) && std::isfinite(shadowOffset.y))
        emit(faded(shadowColor), shadowOffset.x * scale, shadowOffset.y * scale, outlineEdge);
    if (outlineEdge < edge) emit(faded(outlineColor), 0, 0, outlineEdge);
    emit(fill, 0, 0, edge);
}

void Text::DescribeFields(FieldTable& fields) {
    Graphic::DescribeFields(fields);
    fields.Add("Text", text_);
    fields.Add("Font", font_);
    fields.Add("FontSize", fontSize_);
    fields.Add("Alignment", alignment,
               {{"UpperLeft", TextAnchor::UpperLeft},
                {"UpperCenter", TextAnchor::UpperCenter},
                {"UpperRight", TextAnchor::UpperRight},
                {"MiddleLeft", TextAnchor::MiddleLeft},
                {"MiddleCenter", TextAnchor::MiddleCenter},
                {"MiddleRight", TextAnchor::MiddleRight},
                {"LowerLeft", TextAnchor::LowerLeft},
                {"LowerCenter", TextAnchor::LowerCenter},
                {"LowerRight", TextAnchor::LowerRight}});
    fields.Add("Wrap", wrap);
    fields.Add("LineSpacing", lineSpacing);
    fields.Add("BestFit", bestFit);
    fields.Add("MinFontSize", minFontSize);
    fields.Add("Outline", outline);
    fields.Add("OutlineColor", outlineColor);
    fields.Add("OutlineWidth", outlineWidth);
    fields.Add("Shadow", shadow);
    fields.Add("ShadowColor", shadowColor);
    fields.Add("ShadowOffset", shadowOffset);
}

}  // namespace ew
