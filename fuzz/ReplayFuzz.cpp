// Fuzz target: an input replay (ScriptedInputSource). What parses is played
// into Input, as the game's frame loop would, and must leave a usable screen
// size behind.
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    auto parsed = ew::ScriptedInputSource::Parse(ew::fuzz::Text(data, size), "fuzz.replay");
    FUZZ_CHECK(parsed || parsed.error.rfind("fuzz.replay:", 0) == 0);
    if (!parsed) return 0;
    std::int64_t previous = 0;
    for (const ew::TimedInputEvent& timed : parsed->Events()) {
        FUZZ_CHECK(timed.frame >= previous);
        previous = timed.frame;
    }
    std::vector<ew::InputEvent> events;
    parsed->Poll(previous, events);
    for (std::size_t i = 0; i < events.size(); ++i) {
        ew::Input::Push(events[i]);
        if (i % 8 == 7) ew::Input::BeginFrame();
    }
    ew::Input::BeginFrame();
    FUZZ_CHECK(ew::Input::ScreenWidth() >= 1 && ew::Input::ScreenWidth() <= ew::Input::kMaxScreenSide);
    FUZZ_CHECK(ew::Input::ScreenHeight() >= 1 && ew::Input::ScreenHeight() <= ew::Input::kMaxScreenSide);
    ew::Input::Reset();
    return 0;
}
