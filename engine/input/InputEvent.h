#pragma once
// InputEvent: one thing that happened on a device, as a platform backend (or a
// replay script) reports it to Input::Push. A tagged struct: `type` says which
// of the fields mean something; the factories fill exactly those and leave the
// rest at their defaults, so two equal events compare equal.
//
// Positions are window pixels with the origin at the BOTTOM-LEFT corner and y
// up, the convention the cameras' screen-point rays use; backends whose
// platform counts y downward convert before pushing. Pad axis values follow
// PadAxis's convention (-1..1, up and right positive). Mouse buttons are
// 0 = left, 1 = right, 2 = middle, 3 and 4 = side buttons.
//
// Bad values are not rejected here; Input ignores (and logs) events it cannot
// apply, such as a mouse button outside 0..4 or a window of size zero.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/PadAxis.h"
#include "engine/input/PadButton.h"

namespace ew {

enum class InputEventType {
    KeyDown,
    KeyUp,
    PadButtonDown,
    PadButtonUp,
    PadAxisValue,
    MouseButtonDown,
    MouseButtonUp,
    MouseMove,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    WindowSize,
};

struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    Key key = Key::A;                        // KeyDown, KeyUp
    PadButton padButton = PadButton::A;      // PadButtonDown, PadButtonUp
    PadAxis padAxis = PadAxis::LeftX;        // PadAxisValue
    float value = 0.0f;                      // PadAxisValue
    int index = 0;                           // mouse button, or touch finger id
    Vector2 position = Vector2(0.0f, 0.0f);  // mouse and touch events
    int width = 0, height = 0;               // WindowSize

    static InputEvent KeyDown(Key k) { return Make(InputEventType::KeyDown, k); }
    static InputEvent KeyUp(Key k) { return Make(InputEventType::KeyUp, k); }
    static InputEvent PadDown(PadButton b) { return MakePad(InputEventType::PadButtonDown, b); }
    static InputEvent PadUp(PadButton b) { return MakePad(InputEventType::PadButtonUp, b); }
    static InputEvent PadAxisMoved(PadAxis axis, float v) {
        InputEvent e;
        e.type = InputEventType::PadAxisValue;
        e.padAxis = axis;
        e.value = v;
        return e;
    }
    static InputEvent MouseDown(int button, Vector2 at) {
        return MakePointer(InputEventType::MouseButtonDown, button, at);
    }
    static InputEvent MouseUp(int button, Vector2 at) {
        return MakePointer(InputEventType::MouseButtonUp, button, at);
    }
    static InputEvent MouseMove(Vector2 at) { return MakePointer(InputEventType::MouseMove, 0, at); }
    static InputEvent TouchDown(int finger, Vector2 at) {
        return MakePointer(InputEventType::TouchDown, finger, at);
    }
    static InputEvent TouchMove(int finger, Vector2 at) {
        return MakePointer(InputEventType::TouchMove, finger, at);
    }
    static InputEvent TouchUp(int finger, Vector2 at) {
        return MakePointer(InputEventType::TouchUp, finger, at);
    }
    static InputEvent TouchCancel(int finger, Vector2 at) {
        return MakePointer(InputEventType::TouchCancel, finger, at);
    }
    static InputEvent WindowSize(int w, int h) {
        InputEvent e;
        e.type = InputEventType::WindowSize;
        e.width = w;
        e.height = h;
        return e;
    }

    friend bool operator==(const InputEvent&, const InputEvent&) = default;

private:
    static InputEvent Make(InputEventType t, Key k) {
        InputEvent e;
        e.type = t;
        e.key = k;
        return e;
    }
    static InputEvent MakePad(InputEventType t, PadButton b) {
        InputEvent e;
        e.type = t;
        e.padButton = b;
        return e;
    }
    static InputEvent MakePointer(InputEventType t, int i, Vector2 at) {
        InputEvent e;
        e.type = t;
        e.index = i;
        e.position = at;
        return e;
    }
};

}  // namespace ew
