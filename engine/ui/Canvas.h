#pragma once
// Canvas: the root of one screen of the interface (a menu, a panel, the
// level display). Its children are laid out in canvas units: the canvas
// scales a reference resolution to the screen, so one layout serves a 16:9
// desktop and a tall phone. The scale is width/reference width and
// height/reference height blended by MatchWidthOrHeight (0: follow the
// width, 1: the height, between: geometric blend), or the smaller
// (ScaleMode Expand: all of the reference fits) or the larger (Shrink).
//
//   object Menu
//       component Canvas
//           ReferenceWidth 1280
//           ReferenceHeight 720
//           MatchWidthOrHeight 0.5
//           SortOrder 10          # higher canvases draw over lower ones
//
// Canvases draw after the 3D scene in SortOrder (equal orders: the one
// enabled first below), each in a few batched draw calls. A canvas inside
// another canvas is a part of it (it keeps the outer one's scale and order).
// Bad input: a reference size below 1 or a non-finite one is reported once
// and read as 1280 x 720; MatchWidthOrHeight is clamped to 0..1.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"

namespace ew {

enum class CanvasScaleMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Behaviour {
public:
    float referenceWidth = 1280.0f;
    float referenceHeight = 720.0f;
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    Canvas() { SkipFrameCalls(); }
    Canvas(const Canvas& other);

    // Canvas units to pixels for a screen of this size.
    float ScaleFor(float screenWidth, float screenHeight) const;
    // The scale of the last layout.
    float scaleFactor() const { return scale_; }
    void SetScaleFactor(float scale) { scale_ = scale; }
    // Whether this canvas is the top of its tree (not inside another canvas).
    bool isRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
    void DescribeFields(FieldTable& fields) override;

private:
    float scale_ = 1.0f;
    mutable bool warned_ = false;
};

}  // namespace ew
