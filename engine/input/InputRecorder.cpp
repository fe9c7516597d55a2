/*
 * Collects events in frame order in memory and turns them into script text through
 * InputEventText::Format when asked.
 */
#include "engine/input/InputRecorder.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/input/InputEventText.h"

namespace ew {

void InputRecorder::Record(std::int64_t frame, const InputEvent& event) {
    // Comparing with the last event is enough, since each earlier one passed the same test.
    // Several events may share a frame and keep their order of arrival.
    if (frame < 0 || (!events_.empty() && frame < events_.back().frame)) {
        Log::Error("InputRecorder: dropped an event at frame ", frame, " (after frame ",
                   events_.empty() ? 0 : events_.back().frame, "; events must be recorded in frame order)");
        return;
    }
    events_.push_back({frame, event});
}

std::string InputRecorder::Text() const {
    std::string text = "# recorded input: frame, device, action, values\n";
    for (const TimedInputEvent& timed : events_) {
        text += InputEventText::Format(timed);
        text += '\n';
    }
    return text;
}

bool InputRecorder::WriteFile(const std::string& path) const {
    // Binary mode keeps each '\n' as one byte on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << Text();
    if (!file) {
        Log::Error(path, ": cannot write the input recording");
        return false;
    }
    return true;
}

}  // namespace ew
