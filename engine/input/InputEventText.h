#pragma once
// InputEventText: the one-line text form of a timed input event, shared by
// replay scripts (ScriptedInputSource reads it) and recordings (InputRecorder
// writes it). Each line is the frame number, then the event:
//
//   12 key down Right            12 key up Right
//   80 pad down A                81 pad up A
//   30 pad axis LeftY 0.75       (value -1..1, up and right positive)
//   90 mouse down 0 300 200      mouse button (0 left, 1 right, 2 middle, 3-4 side), x, y
//   91 mouse up 0 300 200        95 mouse move 310 200
//   60 touch down 0 640 360      finger id, x, y; also move, up, cancel
//    0 window 1280 720           window width and height in pixels (1 to 16384)
//
// Positions are window pixels, origin bottom-left, y up. Names are those of
// Key.h, PadButton.h and PadAxis.h (case-insensitive on reading).
//
// Parse fails with a problem text (no file or line: the caller adds them) on
// a bad frame number, unknown device, action or name, a bad or missing number,
// extra words, or a value out of range.

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/TimedInputEvent.h"

namespace ew {

class InputEventText {
public:
    static std::string Format(const TimedInputEvent& timed);
    // `words` is one non-empty line split into words (InputText::Words).
    static bool Parse(const std::vector<std::string_view>& words, TimedInputEvent& out, std::string& problem);
};

}  // namespace ew
