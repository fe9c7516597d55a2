#pragma once
// Graphic: the base of every widget that draws (Image, RawImage, Text).
// It has a colour (multiplied with the state tint a Selectable gives it and
// the opacity of the CanvasGroups above it) and says whether it catches the
// pointer (RaycastTarget). Each frame the UiSystem asks it for its quads in
// its rectangle (Populate) and tests pointers against it (HitsAt).
//
// A graphic draws only under an enabled Canvas, on an active object.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiRect.h"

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

    // The colour of the widget's state, set by a Selectable (white: none).
    void SetStateTint(const Color& tint) { stateTint_ = tint; }
    const Color& stateTint() const { return stateTint_; }
    Color drawColor() const {
        return Color(color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b,
                     color.a * stateTint_.a);
    }

    // Fields shared by every graphic: "Color" and "RaycastTarget".
    void DescribeFields(FieldTable& fields) override;

private:
    Color stateTint_ = Color::White();
};

}  // namespace ew
