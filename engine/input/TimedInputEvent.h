#pragma once
// TimedInputEvent: an input event together with the frame at whose start it
// happens; the unit of replay scripts (ScriptedInputSource) and recordings
// (InputRecorder).

#include <cstdint>

#include "engine/input/InputEvent.h"

namespace ew {

struct TimedInputEvent {
    std::int64_t frame = 0;
    InputEvent event;

    friend bool operator==(const TimedInputEvent&, const TimedInputEvent&) = default;
};

}  // namespace ew
