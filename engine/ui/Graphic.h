#pragma once
// Graphic: the base of every widget that draws (Image, RawImage, Text).
// It has a colour (multiplied with the state tint a Selectable gives it and
// the opacity of the CanvasGroups above it) and says whether it catches the
// pointer (RaycastTarget). Each frame the UiSystem asks it for its quads in
// its rectangle (Populate) and tests pointers against it (HitsAt).
//
// A graphic draws only under an enabled Canvas, on an active object. The
// UiSystem asks it again only when its change stamp moved (see UiStamp):
// setters stamp at once; fields written directly (color, and each widget's
// own) are compared with the values of the last stamp by changeStamp().

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiStamp.h"

namespace ew {

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    Graphic() { SkipFrameCalls(); }
    Graphic(const Graphic& other);

    // Fills `mesh` (already cleared) with the widget's quads inside `rect`
    // (pixels, the rectangle's own frame); `scale` is canvas units to pixels.
    virtual void Populate(UiMesh& mesh, const UiRect& rect, float scale) = 0;
    // Whether a point of the rectangle (its own frame) catches the pointer.
    virtual bool HitsAt(Vector2 /*local*/, const UiRect& /*rect*/) const { return true; }

    void SetColor(const Color& value);

    // The colour of the widget's state, set by a Selectable (white: none).
    void SetStateTint(const Color& tint);
    const Color& stateTint() const { return stateTint_; }
    Color drawColor() const {
        return Color(color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b,
                     color.a * stateTint_.a);
    }

    // The stamp of the last change of what the graphic draws.
    std::uint64_t changeStamp();

    // Fields shared by every graphic: "Color" and "RaycastTarget".
    void DescribeFields(FieldTable& fields) override;

protected:
    // Each widget mixes in the public fields its quads follow; values kept
    // behind setters stamp through MarkChanged() instead.
    virtual void HashDrawnFields(UiStamp::Hash& /*hash*/) const {}
    void MarkChanged() { stamp_ = UiStamp::Next(); }

private:
    Color stateTint_ = Color::White();
    std::uint64_t seenHash_ = 0;  // of the fields at the last stamp
    std::uint64_t stamp_ = 0;
};

}  // namespace ew
