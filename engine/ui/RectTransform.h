#pragma once
// RectTransform: where an interface object sits inside its parent's
// rectangle. Its corners follow two anchors (fractions of the parent's
// width and height: AnchorMin bottom-left, AnchorMax top-right); the offsets
// are in canvas units (pixels of the reference resolution):
//   - with equal anchors, SizeDelta is the size and AnchoredPosition moves
//     the pivot from the anchor point;
//   - with spread anchors, the rectangle stretches with the parent and
//     SizeDelta adds to the stretched size (negative: insets).
// Pivot is the fraction of its own rectangle that stays on the anchored
// position; the object's Transform turns (its z angle, degrees
// counter-clockwise) and scales (its x and y) the rectangle about the pivot,
// children included.
//
//   object Title
//       component RectTransform
//           AnchorMin 0.5 1
//           AnchorMax 0.5 1
//           Pivot 0.5 1
//           AnchoredPosition 0 -40
//           SizeDelta 600 80
//
// The UiSystem lays every canvas out before the interface handles input and
// again before it draws; rect() and toScreen() are what it found. It lays a
// canvas out again only when a stamp moved (see UiStamp): the setters stamp
// at once, and a field written directly is seen by changeStamp(). An object
// under a canvas without a RectTransform fills its parent. Bad input:
// non-finite values lay the object out as an empty rectangle at its parent's
// corner and are reported once.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/UiRect.h"

namespace ew {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // Layout helpers: fill the parent (with insets in canvas units), or sit
    // at one anchor with a size.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    void Place(Vector2 anchor, Vector2 pivotPoint, Vector2 position, Vector2 size);
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetPivot(Vector2 value);
    void SetAnchoredPosition(Vector2 value);
    void SetSizeDelta(Vector2 value);

    // The stamp of the last change of the values above (it moves at once
    // for a setter, and here for a field written directly).
    std::uint64_t changeStamp();

    // From the last layout: the rectangle in the parent's frame (pixels)
    // and the matrix from that frame to the screen.
    const UiRect& rect() const { return rect_; }
    const Affine2& toScreen() const { return toScreen_; }
    // The rectangle's four corners on the screen (bottom-left, bottom-right,
    // top-right, top-left) and the box around them.
    void ScreenCorners(Vector2 out[4]) const;
    UiRect ScreenBounds() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // The screen point in the rectangle's frame (false when it is squashed flat).
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;

    // Set by the layout pass.
    void SetLayout(const UiRect& rect, const Affine2& toScreen) {
        rect_ = rect;
        toScreen_ = toScreen;
    }
    // The rectangle this one gets inside a parent rectangle, pixels at `scale`.
    UiRect Compute(const UiRect& parent, float scale) const;

    void DescribeFields(FieldTable& fields) override;

private:
    UiRect rect_;
    Affine2 toScreen_;
    float seen_[10] = {};  // the values of the last stamp
    std::uint64_t stamp_ = 0;
    mutable bool warned_ = false;
};

}  // namespace ew
