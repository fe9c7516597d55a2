#pragma once
// UiImage ("Image" in scene files): a sprite of an atlas in the widget's
// rectangle, tinted by its colour.
//   - Simple: the sprite stretched to the rectangle (PreserveAspect fits it
//     inside, centred);
//   - Sliced: nine-slice, the sprite's borders keep their size (scaled
//     with the canvas) and the middle stretches: panel frames and buttons;
//   - Filled: only FillAmount (0..1) of it shows, Horizontal from the left
//     (FillOrigin 0) or right (1), Vertical from the bottom (0) or top (1),
//     or Radial360 from the bottom (0), right (1), top (2) or left (3),
//     clockwise or not: countdowns and the amulet's sectors.
// Without a sprite it is a plain rectangle of its colour.
//
//   object Timer
//       component Image
//           Sprite "timer-ring"
//           Type Filled
//           FillMethod Radial360
//           FillAmount 0.25
//
// AlphaHitThreshold > 0 lets the pointer through where the sprite's alpha
// is below it (round buttons). Bad input: an unknown sprite name is
// reported once and draws the plain rectangle; FillAmount is clamped to
// 0..1.

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace ew {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class UiImage : public Graphic {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float alphaHitThreshold = 0.0f;

    UiImage() = default;
    UiImage(const UiImage& other) = default;

    // The sprite the name finds (nullptr: none, or not found).
    const Sprite* FindSprite() const;
    void Populate(UiMesh& mesh, const UiRect& rect, float scale) override;
    bool HitsAt(Vector2 local, const UiRect& rect) const override;
    void DescribeFields(FieldTable& fields) override;

protected:
    void HashDrawnFields(UiStamp::Hash& hash) const override;

private:
    void Sliced(UiMesh& mesh, const Sprite& s, const UiRect& rect, float scale, float u0, float v0, float u1,
                float v1) const;
    void Filled(UiMesh& mesh, const UiRect& rect, float u0, float v0, float u1, float v1) const;
    mutable std::string warnedName_;
};

}  // namespace ew
