#include "ui/TouchController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Waits.h"
#include "engine/input/Input.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"

void TouchController::DescribeFields(ew::FieldTable& fields) {
    fields.Add("perspectiveZoomSpeed", perspectiveZoomSpeed);
}

void TouchController::Awake() {
    _camera = GetComponent<ew::Camera>();
    if (!_camera) {
        ew::Log::Warning("TouchController on '", gameObject().Name(),
                         "': no Camera on the object, so a pinch does not zoom");
    }
}

void TouchController::Update() {
    if (GameManager::GameState != States::Game) {
        // A touch that began in play and ends after a dialog, the tutorial or
        // the level end is not a tap any more. The pinch state stays: the
        // spring-back starts at the first finger-free frame back in play.
        _touchBegin = false;
        _mouseBegin = false;
        return;
    }
    const int count = ew::Input::TouchCount();
    // A third finger does not turn a pinch back into a tap: every frame with
    // two or more fingers is a pinch of the first two.
    if (count >= 2) {
        Pinch();
    } else if (count == 1) {
        OneTouch(ew::Input::GetTouch(0));
    } else {
        NoTouch();
        Mouse();
    }
}

void TouchController::Mouse() {
    // The left button is a finger: a click walks like a tap, a sideways drag
    // turns the lantern like a swipe. (Touches never come as mouse clicks:
    // the platforms keep the two apart.)
    const ew::Vector3 at = ew::Input::MousePosition();
    const ew::Vector2 position(at.x, at.y);
    if (ew::Input::GetMouseButtonDown(0)) {
        _mouseBegin = !ew::EventSystem::IsPointerOverGameObject(position);
        if (_mouseBegin) firstPressPos = position;
    }
    if (ew::Input::GetMouseButtonUp(0) && _mouseBegin) {
        _mouseBegin = false;
        Judge(position);
    }
}

void TouchController::Pinch() {
    // A move button is held with the other finger: that is not a pinch.
    if (GameManager::MobileButton) return;
    _touchBegin = false;
    StopZoomRoutine();
    if (ew::Camera* camera = _camera.get()) {
        const ew::Touch t0 = ew::Input::GetTouch(0);
        const ew::Touch t1 = ew::Input::GetTouch(1);
        const ew::Vector2 q0 = t0.position - t0.deltaPosition;
        const ew::Vector2 q1 = t1.position - t1.deltaPosition;
        const float previousSpread = glm::length(q0 - q1);
        const float spread = glm::length(t0.position - t1.position);
        // Spreading the fingers narrows the view: zoom in.
        camera->fieldOfView += (previousSpread - spread) * perspectiveZoomSpeed;
        camera->fieldOfView = std::clamp(camera->fieldOfView, PINCH_MIN, PINCH_MAX);
    }
    _zoom = true;
}

void TouchController::OneTouch(const ew::Touch& touch) {
    if (_zoom || GameManager::MobileButton) return;
    switch (touch.phase) {
        case ew::TouchPhase::Began:
            // A new finger always starts a new gesture, so a start left over
            // from an earlier touch can never pair with this one's end.
            _touchBegin = !ew::EventSystem::IsPointerOverGameObject(touch.position);
            if (_touchBegin) firstPressPos = touch.position;
            break;
        case ew::TouchPhase::Ended:
            if (!_touchBegin) return;
            _touchBegin = false;
            Judge(touch.position);
            break;
        case ew::TouchPhase::Canceled:
            // The system took the finger (a call, a system gesture): no tap.
            _touchBegin = false;
            break;
        case ew::TouchPhase::Moved:
        case ew::TouchPhase::Stationary:
            break;
    }
}

void TouchController::Judge(ew::Vector2 endPosition) {
    secondPressPos = endPosition;
    const ew::Vector2 stroke = secondPressPos - firstPressPos;
    const float length = glm::length(stroke);
    currentSwipe = length < 0.00001f ? ew::Vector2(0.0f, 0.0f) : stroke / length;
    if (length < TAP_SLOP) {
        TapAt(endPosition);
        return;
    }
    const float x = currentSwipe.x;
    const float y = currentSwipe.y;
    const bool mainlyVertical = x > -SWIPE_AXIS_BAND && x < SWIPE_AXIS_BAND;
    const bool mainlyHorizontal = y > -SWIPE_AXIS_BAND && y < SWIPE_AXIS_BAND;

    if (y > 0.0f && mainlyVertical) return;  // upward: nothing
    if (y < 0.0f && mainlyVertical) return;  // downward: nothing
    if (mainlyHorizontal && x < 0.0f) {
        if (stroke.x > -SWIPE_MIN_TRAVEL) return;
        if (CanvasCalls::IsAmuletShown()) {
            GameManager::MobileChangeLightLeft = false;
            GameManager::ChangeLight = true;
        }
        return;
    }
    if (mainlyHorizontal && x > 0.0f) {
        if (stroke.x < SWIPE_MIN_TRAVEL) return;
        if (CanvasCalls::IsAmuletShown()) {
            GameManager::MobileChangeLightLeft = true;
            GameManager::ChangeLight = true;
        }
        return;
    }
    // A tap without movement, or a diagonal stroke: walk toward where it ended.
    TapAt(endPosition);
}

void TouchController::TapAt(ew::Vector2 position) {
    if (ew::EventSystem::IsPointerOverGameObject(position)) return;
    GameManager::MobileTouchPos = ew::Vector3(position.x, position.y, 0.0f);
    GameManager::MobileTouch = true;
}

void TouchController::NoTouch() {
    if (_zoom) {
        _zoom = false;
        StopZoomRoutine();
        const ew::RoutineHandle started = StartRoutine(ZoomCam());
        // A view already in range ends the routine at once, inside StartRoutine.
        if (IsRunning(started)) _zoomRoutine = started;
    }
    GameManager::MobileButton = false;
}

void TouchController::StopZoomRoutine() {
    if (IsRunning(_zoomRoutine)) StopRoutine(_zoomRoutine);
    _zoomRoutine = {};
}

ew::Routine TouchController::ZoomCam() {
    // The camera is looked up at every step: it may be gone between two.
    while (_camera && _camera->fieldOfView < ZOOM_MIN) {
        _camera->fieldOfView += 1.0f;
        co_await ew::WaitFixed{};
    }
    while (_camera && _camera->fieldOfView > ZOOM_MAX) {
        _camera->fieldOfView -= 1.0f;
        co_await ew::WaitFixed{};
    }
    _zoomRoutine = {};
}
