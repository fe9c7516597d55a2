#pragma once
// PortraitFraming: keeps the board's width in view on a tall screen. A
// camera's field of view is vertical, so a phone held upright (a narrow view)
// shows far less of the board's width than a desktop window at the same
// angle. On the game camera, this widens the vertical angle on every view
// narrower than a reference shape (16:9, the desktop window the levels are
// laid out for) just enough that the horizontal angle stays what it is at
// that shape, up to maxFieldOfView; on wider views the camera's own angle is
// used as it is. The cap is where the game's pinch springs back to: a wider
// start would be lost at the first pinch. (On a 390 x 844 phone the level
// camera's 25 degrees would need 81; the cap gives 69.9, about 35 degrees
// across instead of 43.)
//
// What the capped angle cannot show, distance can: with a focusDistance (how
// far ahead of the camera the thing it frames lies), the camera's eye is
// pulled back along its view (Camera::pullBack) until the view is as wide
// there as the reference shape's view, times widthScale. The camera's object
// stays where its owner puts it, so whatever places and turns it keeps its
// own rules; the picture on a view of the reference shape or wider is
// untouched (no pull-back there).
//
//   auto& framing = cameraObject.AddComponent<ew::PortraitFraming>();
//   framing.maxFieldOfView = 69.9f;   // the widest view the pinch springs back to
//   framing.focusDistance = 8.9f;     // 0 (the default): widen only
//
// The camera's angle when the component wakes is its angle for wide views.
// The rule is applied when the view changes shape (the first frame, a turned
// phone, a resized window), never in between, so a pinch keeps the angle it
// gave; when the shape changes after a pinch, the pinched angle is carried to
// the new shape as if it had been chosen for a wide view.
//
// Bad input: without a Camera on the object it warns once and does nothing;
// a reference shape that is not a positive number turns the widening off; a
// cap below the wide-view angle never narrows the camera (the angle stays);
// a focus distance or width scale that is not a positive number gives no
// pull-back.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace ew {

class Camera;

class PortraitFraming : public Behaviour {
public:
    // Width over height of the view that shows the camera's own angle.
    float referenceAspect = 16.0f / 9.0f;
    float maxFieldOfView = 69.9f;
    // Distance from the camera to what it frames; 0 turns the pull-back off.
    float focusDistance = 0.0f;
    // How much wider than the reference view a pulled-back tall view is at
    // the focus (1: as wide).
    float widthScale = 1.0f;

    // The vertical angle (degrees) for a view of `aspect` whose angle on a
    // view of the reference shape is `wideFieldOfView`.
    static float Widen(float wideFieldOfView, float aspect, float referenceAspect, float maxFieldOfView);
    // The reverse without the cap: the wide-view angle that `fieldOfView`
    // on a view of `aspect` stands for.
    static float Narrow(float fieldOfView, float aspect, float referenceAspect);
    // How far to pull the eye back so that `fieldOfView` on a view of
    // `aspect` is `widthScale` times as wide at `focusDistance` as
    // `wideFieldOfView` on the reference shape (0 when it already is).
    static float PullBack(float wideFieldOfView, float fieldOfView, float aspect, float referenceAspect,
                          float focusDistance, float widthScale);

    void DescribeFields(FieldTable& fields) override;
    void Awake() override;
    void LateUpdate() override;

    // The angle used for wide views (what a pinch or the start gave).
    float wideFieldOfView() const { return wide_; }
    // A fresh start (a new level): `degrees` becomes the wide-view angle, a
    // pinch is forgotten, and the rule is applied at once.
    void SetWideFieldOfView(float degrees);

private:
    void Apply();

    Ref<Camera> camera_;
    float wide_ = 0.0f;
    float applied_ = 0.0f;        // the angle this component last gave the camera
    float appliedAspect_ = 0.0f;  // 0: not applied yet
    float appliedFocus_ = 0.0f;   // the focusDistance and widthScale the pull-back was made for
    float appliedWidth_ = 0.0f;
};

}  // namespace ew
