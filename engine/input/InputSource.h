#pragma once
// InputSource: something that produces input events by frame number instead
// of by pushing them, such as a replay script (ScriptedInputSource). Install
// one with Input::SetSource; Input::BeginFrame then calls Poll with the frame
// it is starting and applies whatever Poll appended, after the events that
// backends pushed since the previous frame.

#include <cstdint>
#include <vector>

#include "engine/input/InputEvent.h"

namespace ew {

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends to `out` the events that happen at the start of `frame`.
    virtual void Poll(std::int64_t frame, std::vector<InputEvent>& out) = 0;
};

}  // namespace ew
