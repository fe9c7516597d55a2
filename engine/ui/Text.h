#pragma once
// Text: a text on the interface, UTF-8, drawn from signed-distance-field
// glyphs (GlyphAtlas), so it is crisp at every size and its outline costs
// nothing. The font is a name from the FontLibrary ("Rounded", "CJK",
// "Korean"); characters the font lacks come from its fallback chain, so a
// Chinese or Japanese text shows with the CJK face whatever font is set.
//
//   auto& title = panel.AddComponent<ew::Text>();
//   title.SetText("Willkommen zurück!");
//   title.SetFont("Rounded");
//   title.SetFontSize(40);                       // canvas units per em
//   title.alignment = ew::TextAnchor::MiddleCenter;
//
// In a prefab:
//   component Text
//       Text "Play"
//       Font "Rounded"
//       FontSize 36
//       Color 0.25 0.16 0.1
//       Alignment MiddleCenter
//       Outline true
//       OutlineColor 1 0.95 0.85
//       OutlineWidth 2
//
// Wrap breaks lines at the rectangle's width; a text that is still too tall
// or too wide shrinks down to MinFontSize when BestFit is on. isOverflowing()
// says whether the last layout left its rectangle (tests, layout checks).
// Bad input: invalid UTF-8 shows U+FFFD; an unknown font is reported once
// and the first font of the list is used; sizes below 1 draw nothing.

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace ew {

class Text : public Graphic {
public:
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    float minFontSize = 12.0f;
    bool outline = false;
    Color outlineColor = Color(0.0f, 0.0f, 0.0f, 0.5f);
    float outlineWidth = 1.5f;  // canvas units
    bool shadow = false;
    Color shadowColor = Color(0.0f, 0.0f, 0.0f, 0.4f);
    Vector2 shadowOffset{2.0f, -2.0f};  // canvas units

    Text();
    Text(const Text& other);

    const std::string& text() const { return text_; }
    void SetText(std::string utf8);
    const std::string& font() const { return font_; }
    void SetFont(std::string fontName);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);

    // From the last layout (the UiSystem lays texts out when it draws them).
    bool isOverflowing() const { return laid_.overflows; }
    const TextLayoutResult& layout() const { return laid_; }
    // Lays the text out in a rectangle of this size (pixels) at `scale`.
    const TextLayoutResult& Layout(float width, float height, float scale);

    void Populate(UiMesh& mesh, const UiRect& rect, float scale) override;
    void DescribeFields(FieldTable& fields) override;

protected:
    void HashDrawnFields(UiStamp::Hash& hash) const override;

private:
    std::string text_;
    std::string font_ = "Rounded";
    float fontSize_ = 24.0f;
    std::vector<char32_t> points_;
    bool pointsValid_ = false;
    // What the cached layout was made for.
    TextLayoutSettings laidFor_;
    std::string laidText_;
    bool laidValid_ = false;
    TextLayoutResult laid_;
};

}  // namespace ew
