#pragma once
// ScriptedInputSource: replays a script of timed input events, for tests and
// level replays. The headless frame loop runs fixed 1/60 s frames, so events
// are timed by frame number and a replay is exact. The line format is
// InputEventText's (one event per line, '#' starts a comment):
//
//   # walk right, then tap the lantern
//   12 key down Right
//   40 key up Right
//   60 touch down 0 640 360
//   64 touch up 0 700 360
//
// Use: auto script = ScriptedInputSource::Parse(text, "walk.replay");
//      Input::SetSource(&*script);   // BeginFrame polls it with each frame number
// Poll(frame) hands out every not yet delivered event timed at or before
// `frame`, so a skipped frame delays events instead of losing them.
//
// Bad input: the first bad line (see InputEventText.h) or an event timed
// before the one above it fails the parse with one "file:line: problem"
// message, returned and logged as an error. Never throws.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputParseResult.h"
#include "engine/input/InputSource.h"
#include "engine/input/TimedInputEvent.h"

namespace ew {

class ScriptedInputSource : public InputSource {
public:
    ScriptedInputSource() = default;
    // `events` must be in non-decreasing frame order (Parse guarantees it).
    explicit ScriptedInputSource(std::vector<TimedInputEvent> events) : events_(std::move(events)) {}

    static InputParseResult<ScriptedInputSource> Parse(std::string_view text, std::string_view fileName);
    static InputParseResult<ScriptedInputSource> LoadFile(const std::string& path);

    void Poll(std::int64_t frame, std::vector<InputEvent>& out) override;

    const std::vector<TimedInputEvent>& Events() const { return events_; }
    // True once every event has been delivered.
    bool Finished() const { return next_ >= events_.size(); }
    // The frame of the last event; -1 for an empty script.
    std::int64_t LastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
    // Starts the replay over from its first event.
    void Rewind() { next_ = 0; }

private:
    std::vector<TimedInputEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace ew
