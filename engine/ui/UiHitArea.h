#pragma once
// UiHitArea: the screen rectangle that an interface element covers, so that
// touches landing on it are not taken for touches on the board behind it.
// Each widget of the interface (a button, the amulet, a panel) carries one;
// the widget keeps the rectangle up to date when it moves or is laid out anew.
//
//   auto& area = button.AddComponent<ew::UiHitArea>();
//   area.x = 20; area.y = 20; area.width = 120; area.height = 120;  // pixels
//   if (ew::EventSystem::IsPointerOverGameObject(touch.position)) ...
//
// The rectangle is in window pixels with the origin at the BOTTOM-LEFT and y
// up, as Input reports touches. It covers x <= px < x + width and
// y <= py < y + height, so two buttons side by side never both claim the
// pixel on their shared edge. An area counts while it is enabled on an active
// object: it joins its world's EventSystem in OnEnable and leaves it in
// OnDisable.
//
// Bad input: a rectangle with a negative or non-finite size (or corner)
// covers nothing; it says so with an error when it is enabled with one (the
// values a scene file gave) and when SetRect is given one. Layout code should
// use SetRect rather than writing the four fields, so that it is told.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Math.h"

namespace ew {

class UiHitArea : public Behaviour {
public:
    float x = 0.0f;  // left edge, pixels
    float y = 0.0f;  // bottom edge, pixels
    float width = 0.0f;
    float height = 0.0f;

    UiHitArea() { SkipFrameCalls(); }
    UiHitArea(const UiHitArea& other);

    // Sets all four at once (what a layout pass does).
    void SetRect(float left, float bottom, float w, float h);
    // Whether the point lies inside, whatever the area's enabled state.
    bool Contains(Vector2 screenPosition) const;
    // A size of zero covers nothing but is not an error (a collapsed widget).
    bool IsValid() const;

    void OnEnable() override;
    void OnDisable() override;
    void DescribeFields(FieldTable& fields) override;

private:
    void ReportIfBroken() const;
};

}  // namespace ew
