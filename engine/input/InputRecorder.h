#pragma once
// InputRecorder: writes input events down in the replay script format
// (InputEventText.h), so that a played session, or a solver's solution, can be
// replayed by ScriptedInputSource.
//
// Use: InputRecorder recorder; Input::SetRecorder(&recorder);  ... play ...
//      recorder.WriteFile("level-3.replay");
// or call Record(frame, event) directly to build a script.
//
// Bad input: an event timed before the last recorded one would make a script
// that cannot be read back, so it is dropped with a logged error. A file that
// cannot be written logs an error and WriteFile returns false.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/TimedInputEvent.h"

namespace ew {

class InputRecorder {
public:
    void Record(std::int64_t frame, const InputEvent& event);
    const std::vector<TimedInputEvent>& Events() const { return events_; }
    void Clear() { events_.clear(); }

    // The script: a comment line, then one line per event.
    std::string Text() const;
    bool WriteFile(const std::string& path) const;

private:
    std::vector<TimedInputEvent> events_;
};

}  // namespace ew
