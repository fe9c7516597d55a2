#pragma once
// Touch: one finger on the screen as game code sees it in the current frame
// (Input::GetTouch). A touch is Began in the frame its finger came down, then
// Moved or Stationary each frame, and Ended (or Canceled, when the system took
// the finger away) in exactly one frame, after which it is gone. A finger that
// comes down and lifts within one frame is still reported Began, then Ended in
// the next frame, so neither phase is lost.
//
// Positions are window pixels, origin bottom-left, y up. deltaPosition is the
// movement since the previous frame (zero in the Began frame).

#include "engine/core/Math.h"

namespace ew {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* TouchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = -1;
    Vector2 position = Vector2(0.0f, 0.0f);
    Vector2 deltaPosition = Vector2(0.0f, 0.0f);
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace ew
