/*
 * Turns anchors, pivot, offset and size into a pixel rectangle and answers screen queries about
 * it. Compute() only calculates; the result is kept once SetLayout() stores it with its matrix,
 * and the corner, bounds and hit tests read that stored pair. They therefore reflect the last
 * layout, not fields edited since. Setters end in changeStamp(), which compares the ten layout
 * values with those last stamped.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UiStamp.h"

namespace ew {

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = Vector2(0, 0);
    anchorMax = Vector2(1, 1);
    pivot = Vector2(0.5f, 0.5f);
    // With the pivot in the middle, unequal insets shift the centre by half their difference. In a
    // parent 200 wide at scale 1, left 10 and right 30 give offset -10 and size -40: the rectangle
    // runs from 10 to 170.
    anchoredPosition = Vector2((left - right) * 0.5f, (bottom - top) * 0.5f);
    sizeDelta = Vector2(-(left + right), -(bottom + top));
    changeStamp();
}

void RectTransform::Place(Vector2 anchor, Vector2 pivotPoint, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    anchoredPosition = position;
    sizeDelta = size;
    changeStamp();
}

void RectTransform::SetAnchorMin(Vector2 value) {
    anchorMin = value;
    changeStamp();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    anchorMax = value;
    changeStamp();
}

void RectTransform::SetPivot(Vector2 value) {
    pivot = value;
    changeStamp();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    anchoredPosition = value;
    changeStamp();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    sizeDelta = value;
    changeStamp();
}

std::uint64_t RectTransform::changeStamp() {
    const float now[] = {anchorMin.x, anchorMin.y,        anchorMax.x,        anchorMax.y, pivot.x,
                         pivot.y,     anchoredPosition.x, anchoredPosition.y, sizeDelta.x, sizeDelta.y};
    // Compared as bytes, so a value that is not a number still reads as unchanged.
    if (stamp_ == 0 || std::memcmp(now, seen_, sizeof now) != 0) {
        std::memcpy(seen_, now, sizeof now);
        stamp_ = UiStamp::Next();
    }
    return stamp_;
}

UiRect RectTransform::Compute(const UiRect& parent, float scale) const {
    const float values[] = {anchorMin.x, anchorMin.y,        anchorMax.x,        anchorMax.y, pivot.x,
                            pivot.y,     anchoredPosition.x, anchoredPosition.y, sizeDelta.x, sizeDelta.y};
    for (float v : values) {
        if (!std::isfinite(v)) {
            // The flag is set on the first report and not cleared afterwards, so a bad value does
            // not log on every layout.
            if (!warned_) {
                warned_ = true;
                Log::Error("RectTransform on '", gameObject().Name(), "': a layout value is not a number");
            }
            return UiRect{parent.x, parent.y, 0, 0};
        }
    }
    const float x0 = parent.x + parent.width * anchorMin.x;
    const float y0 = parent.y + parent.height * anchorMin.y;
    const float x1 = parent.x + parent.width * anchorMax.x;
    const float y1 = parent.y + parent.height * anchorMax.y;
    const float width = (x1 - x0) + sizeDelta.x * scale;
    const float height = (y1 - y0) + sizeDelta.y * scale;
    // The anchors' reference point is where the pivot would sit with no offset.
    const float refX = x0 + (x1 - x0) * pivot.x;
    const float refY = y0 + (y1 - y0) * pivot.y;
    const float px = refX + anchoredPosition.x * scale;
    const float py = refY + anchoredPosition.y * scale;
    // The corner uses the unclamped size, while the returned size is clamped. A width of -20 with
    // pivot 0.5 gives a left edge 10 past the pivot point and width 0.
    return UiRect{px - width * pivot.x, py - height * pivot.y, std::max(width, 0.0f), std::max(height, 0.0f)};
}

void RectTransform::ScreenCorners(Vector2 out[4]) const {
    out[0] = toScreen_.Apply(Vector2(rect_.x, rect_.y));
    out[1] = toScreen_.Apply(Vector2(rect_.xMax(), rect_.y));
    out[2] = toScreen_.Apply(Vector2(rect_.xMax(), rect_.yMax()));
    out[3] = toScreen_.Apply(Vector2(rect_.x, rect_.yMax()));
}

// Takes the extremes of all four corners, because a turned rectangle may have any of them
// outermost.
UiRect RectTransform::ScreenBounds() const {
    Vector2 c[4];
    ScreenCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return UiRect{x0, y0, x1 - x0, y1 - y0};
}

// On false, local is left as the caller had it.
bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
    bool ok = false;
    const Affine2 inverse = toScreen_.Inverse(ok);
    if (ok) local = inverse.Apply(screen);
    return ok;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    // The hit test runs in the rectangle's own frame, so turning and scaling are accounted for;
    // with a matrix that has no inverse, no point is contained.
    return ScreenToLocal(screen, local) && rect_.Contains(local);
}

void RectTransform::DescribeFields(FieldTable& fields) {
    fields.Add("AnchorMin", anchorMin);
    fields.Add("AnchorMax", anchorMax);
    fields.Add("Pivot", pivot);
    fields.Add("AnchoredPosition", anchoredPosition);
    fields.Add("SizeDelta", sizeDelta);
}

}  // namespace ew
