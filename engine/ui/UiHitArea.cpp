/*
 * Keeps a rectangle and enters it in the world's EventSystem while the component is enabled.
 * IsValid is the shared test: Contains uses it to refuse points, and ReportIfBroken uses it to
 * decide whether to log.
 */
#include "engine/ui/UiHitArea.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace ew {

// A copy does not run the default constructor, so SkipFrameCalls is repeated here.
UiHitArea::UiHitArea(const UiHitArea& other)
    : Behaviour(other), x(other.x), y(other.y), width(other.width), height(other.height) {
    SkipFrameCalls();
}

// The values are stored even when broken; the area then covers nothing until it gets valid ones.
void UiHitArea::SetRect(float left, float bottom, float w, float h) {
    x = left;
    y = bottom;
    width = w;
    height = h;
    ReportIfBroken();
}

void UiHitArea::ReportIfBroken() const {
    if (IsValid()) return;
    Log::Error("UiHitArea on '", gameObject().Name(), "': rectangle (", x, ", ", y, ", ", width, " x ",
               height, ") has a negative or non-finite value; it covers nothing");
}

bool UiHitArea::IsValid() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height) &&
           width >= 0.0f && height >= 0.0f;
}

bool UiHitArea::Contains(Vector2 p) const {
    // The comparisons are false for NaN, so a broken rectangle covers nothing.
    return IsValid() && p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
}

void UiHitArea::OnEnable() {
    // A broken area is reported but still joins, so correcting its fields later is enough.
    ReportIfBroken();
    if (World* w = world()) w->System<EventSystem>().Add(*this);
}

void UiHitArea::OnDisable() {
    // FindSystem, not System: a world being torn down must not make a new one.
    if (World* w = world()) {
        if (EventSystem* events = w->FindSystem<EventSystem>()) events->Remove(*this);
    }
}

void UiHitArea::DescribeFields(FieldTable& fields) {
    fields.Add("X", x);
    fields.Add("Y", y);
    fields.Add("Width", width);
    fields.Add("Height", height);
}

}  // namespace ew
