#include "engine/render/PortraitFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace ew {

namespace {

float TanHalf(float degrees) {
    return std::tan(glm::radians(degrees) * 0.5f);
}

float FromTanHalf(float t) {
    return glm::degrees(2.0f * std::atan(t));
}

bool Usable(float aspect, float referenceAspect) {
    return std::isfinite(aspect) && std::isfinite(referenceAspect) && aspect > 0.0f && referenceAspect > 0.0f;
}

}  // namespace

float PortraitFraming::Widen(float wideFieldOfView, float aspect, float referenceAspect,
                             float maxFieldOfView) {
    if (!Usable(aspect, referenceAspect) || aspect >= referenceAspect) return wideFieldOfView;
    // Same horizontal half-angle: tan(h/2) = tan(v/2) * aspect.
    const float tall = FromTanHalf(TanHalf(wideFieldOfView) * referenceAspect / aspect);
    return std::max(wideFieldOfView, std::min(tall, maxFieldOfView));
}

float PortraitFraming::Narrow(float fieldOfView, float aspect, float referenceAspect) {
    if (!Usable(aspect, referenceAspect) || aspect >= referenceAspect) return fieldOfView;
    return FromTanHalf(TanHalf(fieldOfView) * aspect / referenceAspect);
}

float PortraitFraming::PullBack(float wideFieldOfView, float fieldOfView, float aspect, float referenceAspect,
                                float focusDistance, float widthScale) {
    if (!Usable(aspect, referenceAspect) || aspect >= referenceAspect) return 0.0f;
    if (!(std::isfinite(focusDistance) && focusDistance > 0.0f && std::isfinite(widthScale) &&
          widthScale > 0.0f))
        return 0.0f;
    // Half-widths per unit of distance: wanted (the reference view's, scaled)
    // and had (this view's); the eye goes back until they cover the same.
    const float wanted = TanHalf(wideFieldOfView) * referenceAspect * widthScale;
    const float had = TanHalf(fieldOfView) * aspect;
    if (!(had > 0.0f) || wanted <= had) return 0.0f;
    return focusDistance * (wanted / had - 1.0f);
}

void PortraitFraming::DescribeFields(FieldTable& fields) {
    fields.Add("referenceAspect", referenceAspect);
    fields.Add("maxFieldOfView", maxFieldOfView);
    fields.Add("focusDistance", focusDistance);
    fields.Add("widthScale", widthScale);
}

void PortraitFraming::Awake() {
    camera_ = GetComponent<Camera>();
    if (!camera_) {
        Log::Warning("PortraitFraming on '", gameObject().Name(),
                     "': no Camera on the object, nothing to frame");
        return;
    }
    wide_ = camera_->fieldOfView;
    Apply();
}

void PortraitFraming::SetWideFieldOfView(float degrees) {
    wide_ = degrees;
    appliedAspect_ = 0.0f;
    Apply();
}

void PortraitFraming::LateUpdate() {
    Apply();
}

void PortraitFraming::Apply() {
    Camera* camera = camera_.get();
    if (!camera) return;
    const float aspect = camera->aspect();
    if (aspect == appliedAspect_ && focusDistance == appliedFocus_ && widthScale == appliedWidth_) return;
    if (aspect != appliedAspect_) {
        // Someone else (a pinch) set the angle since: that is the view now wanted.
        if (appliedAspect_ > 0.0f && camera->fieldOfView != applied_)
            wide_ = Narrow(camera->fieldOfView, appliedAspect_, referenceAspect);
        applied_ = Widen(wide_, aspect, referenceAspect, maxFieldOfView);
        camera->fieldOfView = applied_;
        appliedAspect_ = aspect;
    }
    // The pull-back is made for the starting angle, not for a pinch: a pinch
    // zooms from there as it would anywhere.
    camera->pullBack = PullBack(wide_, applied_, aspect, referenceAspect, focusDistance, widthScale);
    appliedFocus_ = focusDistance;
    appliedWidth_ = widthScale;
}

}  // namespace ew
