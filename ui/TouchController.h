#pragma once
// TouchController: the phone's board gestures, on the game camera. It turns
// raw touches into the request flags of GameManager that the hero reads, and
// zooms the camera:
//
//   tap (or a diagonal stroke)  MobileTouch = true at MobileTouchPos (x, y, 0):
//                               the hero walks toward the tapped cell
//   sideways swipe of 50 px+    ChangeLight = true, MobileChangeLightLeft =
//                               false for a swipe to the left, true to the right;
//                               only while the level display shows the amulet
//   up or down swipe            nothing
//   (the mouse's left button    the same: a click is a tap, a sideways drag a
//    on a desktop)              swipe; a press that begins on the interface is none)
//   two-finger pinch            the camera's field of view follows the fingers
//                               (0.1 degree per pixel, kept within 10.1..99.9);
//                               after the last finger lifts, ZoomCam springs it
//                               back into 30.1..69.9, one degree per physics step
//
// It works only while GameManager::GameState is Game; in every other state
// it does nothing at all, not even start the spring-back (that waits for the
// first finger-free frame back in play). The on-screen buttons raise
// MobileButton when pressed: while it is set no gesture reacts, and this
// component clears it at the first frame without fingers. Touches that begin
// or end over an interface element (EventSystem::IsPointerOverGameObject)
// are not board taps. After a pinch, single touches are ignored until every
// finger has been lifted.
//
// Without a Camera on its object it logs a warning once and the pinch only
// blocks the other gestures; taps and swipes still work. A touch that the
// system cancels, or one whose gesture the game state interrupted, ends
// without a tap or a swipe.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class Camera;
struct Touch;
}  // namespace ew

class TouchController : public ew::Behaviour {
public:
    // The range the view springs back to after a pinch.
    static constexpr float ZOOM_MIN = 30.1f;
    static constexpr float ZOOM_MAX = 69.9f;
    // The range a pinch may take the view to while the fingers are down.
    static constexpr float PINCH_MIN = 10.1f;
    static constexpr float PINCH_MAX = 99.9f;
    // A sideways swipe changes the lantern only when it travels this far.
    static constexpr float SWIPE_MIN_TRAVEL = 50.0f;
    // A stroke is "mainly along an axis" when its other component is within this.
    static constexpr float SWIPE_AXIS_BAND = 0.5f;
    // A finger never lands and lifts at exactly the same pixel: a stroke
    // shorter than this is a tap, not a (vertical, ignored) swipe.
    static constexpr float TAP_SLOP = 16.0f;

    // Degrees of field of view per pixel of pinch.
    float perspectiveZoomSpeed = 0.1f;
    // Where the current one-finger touch began and ended (pixels), and the unit
    // vector between them (zero when they are closer than 0.00001).
    ew::Vector2 firstPressPos{0.0f, 0.0f};
    ew::Vector2 secondPressPos{0.0f, 0.0f};
    ew::Vector2 currentSwipe{0.0f, 0.0f};

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;
    void Update() override;

    // Brings the field of view back into [ZOOM_MIN, ZOOM_MAX], one degree per
    // physics step, then forgets its handle.
    ew::Routine ZoomCam();

    // Read-outs of the gesture state, for the display and for tests.
    bool zooming() const { return _zoom; }
    bool touchBegun() const { return _touchBegin; }
    bool zoomRoutineRunning() const { return IsRunning(_zoomRoutine); }

private:
    void Pinch();
    void OneTouch(const ew::Touch& touch);
    void NoTouch();
    // The mouse, when no finger is down.
    void Mouse();
    // The end of a one-finger touch that began on the board.
    void TapAt(ew::Vector2 position);
    void Judge(ew::Vector2 endPosition);
    void StopZoomRoutine();

    ew::Ref<ew::Camera> _camera;
    ew::RoutineHandle _zoomRoutine;
    bool _zoom = false;        // from the first two-finger frame until all fingers are up
    bool _touchBegin = false;  // a one-finger touch that began off the interface is under way
    bool _mouseBegin = false;  // a left-button press that began off the interface is under way
};
