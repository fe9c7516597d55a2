/*
 * Computes the scale from canvas units to pixels and keeps the canvas registered with its world's
 * UiSystem while enabled. ScaleFor only returns the scale; it is stored separately through
 * SetScaleFactor.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace ew {

// The last layout's scale and the warning flag are not copied, so a copy starts at scale 1 and can
// report a bad reference size itself.
Canvas::Canvas(const Canvas& other)
    : Behaviour(other),
      referenceWidth(other.referenceWidth),
      referenceHeight(other.referenceHeight),
      scaleMode(other.scaleMode),
      matchWidthOrHeight(other.matchWidthOrHeight),
      sortOrder(other.sortOrder) {
    SkipFrameCalls();
}

float Canvas::ScaleFor(float screenWidth, float screenHeight) const {
    float rw = referenceWidth, rh = referenceHeight;
    if (!std::isfinite(rw) || !std::isfinite(rh) || rw < 1.0f || rh < 1.0f) {
        if (!warned_) {
            warned_ = true;
            Log::Error("Canvas on '", gameObject().Name(), "': reference size ", rw, " x ", rh,
                       " is not usable; laid out for 1280 x 720");
        }
        rw = 1280.0f, rh = 720.0f;
    }
    // Raising the screen size to at least 1 keeps both ratios above zero, which log2 below needs.
    const float sx = std::max(screenWidth, 1.0f) / rw, sy = std::max(screenHeight, 1.0f) / rh;
    switch (scaleMode) {
        case CanvasScaleMode::Expand:
            return std::min(sx, sy);
        case CanvasScaleMode::Shrink:
            return std::max(sx, sy);
        case CanvasScaleMode::MatchWidthOrHeight:
            break;
    }
    const float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.5f;
    // Blending logarithms gives a geometric mean: ratios 2 and 1 with match 0.5 give 2^0.5, about
    // 1.41, and ratios 2 and 0.5 cancel to 1.
    return std::exp2(std::log2(sx) * (1.0f - match) + std::log2(sy) * match);
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        // Disabled outer canvases don't count, so the answer can change when one is toggled.
        if (Canvas* outer = t->gameObject().GetComponent<Canvas>(); outer && outer->enabled()) return false;
    }
    return true;
}

void Canvas::OnEnable() {
    if (World* w = world()) w->System<UiSystem>().Add(*this);
}

void Canvas::OnDisable() {
    if (World* w = world()) {
        // The system may be absent here, and then there is nothing to leave.
        if (UiSystem* ui = w->FindSystem<UiSystem>()) ui->Remove(*this);
    }
}

void Canvas::DescribeFields(FieldTable& fields) {
    fields.Add("ReferenceWidth", referenceWidth);
    fields.Add("ReferenceHeight", referenceHeight);
    fields.Add("ScaleMode", scaleMode,
               {{"MatchWidthOrHeight", CanvasScaleMode::MatchWidthOrHeight},
                {"Expand", CanvasScaleMode::Expand},
                {"Shrink", CanvasScaleMode::Shrink}});
    fields.Add("MatchWidthOrHeight", matchWidthOrHeight);
    fields.Add("SortOrder", sortOrder);
}

}  // namespace ew
