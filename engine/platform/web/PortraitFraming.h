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
// camera's 25 degrees would need 81; the cap gives 69.9, about 36 degrees
// across instead of 43, which still holds the board around the hero.)
//
//   auto& framing = cameraObject.AddComponent<ew::PortraitFraming>();
//   framing.maxFieldOfView = 69.9f;   // the widest view the pinch springs back to
//
// The camera's angle when the component wakes is its angle for wide views.
// The rule is applied when the view changes shape (the first frame, a turned
// phone, a resized window), never in between, so a pinch keeps the angle it
// gave; when the shape changes after a pinch, the pinched angle is carried to
// the new shape as if it had been chosen for a wide view.
//
// Bad input: without a Camera on the object it warns once and does nothing;
// a reference shape that is not a positive number turns the widening off; a
// cap below the wide-view angle never narrows the camera (the angle stays).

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

    // The vertical angle (degrees) for a view of `aspect` whose angle on a
    // view of the reference shape is `wideFieldOfView`.
    static float Widen(float wideFieldOfView, float aspect, float referenceAspect, float maxFieldOfView);
    // The reverse without the cap: the wide-view angle that `fieldOfView`
    // on a view of `aspect` stands for.
    static float Narrow(float fieldOfView, float aspect, float referenceAspect);

    void DescribeFields(FieldTable& fields) override;
    void Awake() override;
    void LateUpdate() override;

    // The angle used for wide views (what a pinch or the start gave).
    float wideFieldOfView() const { return wide_; }

private:
    void Apply();

    Ref<Camera> camera_;
    float wide_ = 0.0f;
    float applied_ = 0.0f;        // the angle this component last gave the camera
    float appliedAspect_ = 0.0f;  // 0: not applied yet
};

}  // namespace ew
