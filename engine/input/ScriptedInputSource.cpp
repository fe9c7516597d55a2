/*
 * Turns replay text into a frame-ordered event list and hands it out as frames are polled. Loading
 * a file only adds the reading step before the same parse. The order checked while parsing is what
 * lets polling work with a single forward cursor.
 */
#include "engine/input/ScriptedInputSource.h"

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/input/InputEventText.h"
#include "engine/input/InputText.h"

namespace ew {

InputParseResult<ScriptedInputSource> ScriptedInputSource::Parse(std::string_view text,
                                                                 std::string_view fileName) {
    std::vector<TimedInputEvent> events;
    int previousLine = 0;
    const std::vector<std::string_view> lines = InputText::Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Counted from the raw line index, so skipped blank lines still count and messages match
        // the file.
        const int lineNumber = static_cast<int>(i) + 1;
        const std::vector<std::string_view> words = InputText::Words(lines[i]);
        if (words.empty()) continue;
        TimedInputEvent timed;
        std::string problem;
        // Order is checked only for a line that parsed and has a predecessor. Equal frames pass,
        // so several events can share one frame.
        if (InputEventText::Parse(words, timed, problem) && !events.empty() &&
            timed.frame < events.back().frame) {
            problem = Log::Join("frame ", timed.frame, " comes before frame ", events.back().frame,
                                " of line ", previousLine, " (events must be in frame order)");
        }
        if (!problem.empty()) {
            std::string message = Log::Join(fileName, ":", lineNumber, ": ", problem);
            Log::Error(message);
            return InputParseResult<ScriptedInputSource>::Fail(std::move(message));
        }
        events.push_back(timed);
        previousLine = lineNumber;
    }
    return InputParseResult<ScriptedInputSource>::Ok(ScriptedInputSource(std::move(events)));
}

InputParseResult<ScriptedInputSource> ScriptedInputSource::LoadFile(const std::string& path) {
    std::string text;
    if (std::string problem = InputText::ReadFile(path, TextFile::kReplayLimit, text); !problem.empty()) {
        std::string message = Log::Join(path, ": ", problem);
        Log::Error(message);
        return InputParseResult<ScriptedInputSource>::Fail(std::move(message));
    }
    // Parse logs its own failures, so its result is returned without logging again.
    return Parse(text, path);
}

void ScriptedInputSource::Poll(std::int64_t frame, std::vector<InputEvent>& out) {
    // Stops at the first later event. With events at 12, 40 and 60, a first poll at 45 appends two
    // and leaves the cursor on 60.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        out.push_back(events_[next_].event);
        ++next_;
    }
}

}  // namespace ew
