/*
 * Turns replay text into input events, plays them through Input frame by frame, and records them
 * back into text. A ScriptedInputSource, parsed or built from a list, is handed to Input, and each
 * BeginFrame call then delivers that frame's events to Input and to the recorder if one is set.
 * Input is static state shared between tests, so those that use it call Reset before and after.
 * Other tests call Poll, Parse or Record directly to check late events, error messages and frame
 * order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInputSource.h"

namespace ew {
namespace {

TEST(ScriptedInput, ReplaysEventsAtTheirFramesThroughInput) {
    auto script = ScriptedInputSource::Parse(
        "# walk right, then tap\n"
        "0 window 1280 720\n"
        "2 key down Right\n"
        "4 key up Right\n"
        "4 touch down 0 640 360\n"
        "5 touch move 0 700 360\n",
        "walk.replay");
    ASSERT_TRUE(script) << script.error;
    EXPECT_EQ(script->LastFrame(), 5);

    Input::Reset();
    // Input is given a pointer to the local script, so the script has to outlive the frames played
    // below.
    Input::SetSource(&*script);
    std::string trace;
    // Runs frames 0 to 6, one past the last event at frame 5, so that an edge or a move wrongly
    // reported for a second frame would lengthen the trace.
    for (int frame = 0; frame < 7; ++frame) {
        Input::BeginFrame();
        if (Input::GetKeyDown(Key::Right)) trace += "down@" + std::to_string(frame) + " ";
        if (Input::GetKeyUp(Key::Right)) trace += "up@" + std::to_string(frame) + " ";
        // The touch goes down at frame 4, which is not a move, so only frame 5 adds to the trace.
        if (Input::TouchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Moved) {
            trace += "moved@" + std::to_string(frame) + " ";
        }
    }
    EXPECT_EQ(trace, "down@2 up@4 moved@5 ");
    EXPECT_TRUE(script->Finished());
    Input::Reset();
}

TEST(ScriptedInput, LateEventsArriveAtTheNextPollAndRewindStartsOver) {
    auto script = ScriptedInputSource::Parse("3 key down A\n3 key up A\n9 pad down B\n", "s");
    ASSERT_TRUE(script);
    std::vector<InputEvent> out;
    script->Poll(5, out);  // frames 0-4 were never polled: frame 3's events still come
    EXPECT_EQ(out.size(), 2u);
    // Poll appends to the list and does not clear it. The total staying at 2 shows that events
    // already delivered are not sent again.
    script->Poll(6, out);
    EXPECT_EQ(out.size(), 2u);
    script->Rewind();
    out.clear();
    // After Rewind a single poll at frame 9 collects the whole script: two events from frame 3 and
    // one from frame 9.
    script->Poll(9, out);
    EXPECT_EQ(out.size(), 3u);
}

TEST(ScriptedInput, ErrorsNameFileLineAndProblem) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"x key down A", "r.replay:1: bad frame number 'x'"},
        {"-1 key down A", "r.replay:1: bad frame number '-1'"},
        {"# start\n5", "r.replay:2: missing event after the frame number"},
        {"5 keyboard down A", "r.replay:1: unknown device 'keyboard'"},
        {"5 key", "r.replay:1: missing action after 'key'"},
        {"5 key press A", "r.replay:1: unknown key action 'press' (expected down or up)"},
        {"5 key down Retrun", "r.replay:1: unknown key name 'Retrun'"},
        {"5 key down", "r.replay:1: wrong number of values: 'key down' takes a key name"},
        {"5 key down A B", "r.replay:1: wrong number of values"},
        {"5 pad down Q", "r.replay:1: unknown pad button name 'Q'"},
        {"5 pad axis LeftZ 0.5", "r.replay:1: unknown pad axis name 'LeftZ'"},
        {"5 pad axis LeftY 2", "r.replay:1: pad axis value 2 is outside -1..1"},
        {"5 touch down 0 abc 3", "r.replay:1: bad number 'abc'"},
        {"5 touch tap 0 1 3", "r.replay:1: unknown touch action 'tap'"},
        {"5 touch down 1.5 1 3", "r.replay:1: bad whole number '1.5'"},
        {"5 mouse down 9 1 1", "r.replay:1: mouse button 9 is out of range (0 to 4)"},
        {"5 mouse move 1", "r.replay:1: wrong number of values: 'mouse move' takes <x> <y>"},
        {"5 window 0 720", "r.replay:1: window size 0 x 720 is not positive"},
        {"10 key down A\n\n5 key up A", "r.replay:3: frame 5 comes before frame 10 of line 1"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the count below to the errors of that one text, which
        // must log exactly one.
        LogCapture capture;
        const auto script = ScriptedInputSource::Parse(c.text, "r.replay");
        EXPECT_FALSE(script) << c.text;
        EXPECT_NE(script.error.find(c.message), std::string::npos) << "got: " << script.error;
        EXPECT_EQ(capture.Count(LogLevel::Error), 1) << c.text;
    }
}

TEST(InputRecorder, RecordingOfAPlayedSessionReadsBackAsTheSameScript) {
    // The values are chosen to strain the text form: fractions with no exact decimal, very small
    // and negative coordinates, a touch id above 9, several events in one frame, and frames with
    // none.
    const std::vector<TimedInputEvent> played = {
        {0, InputEvent::WindowSize(1080, 1920)},
        {1, InputEvent::KeyDown(Key::Digit7)},
        {1, InputEvent::KeyUp(Key::KeypadEnter)},
        {2, InputEvent::PadDown(PadButton::DpadLeft)},
        {2, InputEvent::PadUp(PadButton::RightShoulder)},
        {3, InputEvent::PadAxisMoved(PadAxis::TriggerLeft, 0.1f)},
        {3, InputEvent::PadAxisMoved(PadAxis::LeftY, -1.0f / 3.0f)},
        {5, InputEvent::MouseDown(2, {300.5f, 200.0f})},
        {5, InputEvent::MouseMove({1e-3f, 719.999f})},
        {6, InputEvent::MouseUp(0, {0, 0})},
        {8, InputEvent::TouchDown(11, {640.25f, 360.0f})},
        {9, InputEvent::TouchMove(11, {700, 361.1f})},
        {9, InputEvent::TouchUp(11, {700, 361.1f})},
        {10, InputEvent::TouchDown(3, {-4, 5})},
        {12, InputEvent::TouchCancel(3, {-4, 5})},
    };
    ScriptedInputSource source(played);

    // Play it through Input with a recorder attached, as a session would be.
    InputRecorder recorder;
    Input::Reset();
    Input::SetSource(&source);
    Input::SetRecorder(&recorder);
    // The loop includes frame 12, as the last event, the touch cancel, is due then.
    for (int frame = 0; frame <= 12; ++frame)
        Input::BeginFrame();
    // Reset comes while the source and the recorder still exist, and the recorder must keep its
    // events afterwards.
    Input::Reset();
    EXPECT_EQ(recorder.Events(), played);

    const std::string path = testing::TempDir() + "input_recorder_roundtrip.replay";
    ASSERT_TRUE(recorder.WriteFile(path));
    const auto replay = ScriptedInputSource::LoadFile(path);
    ASSERT_TRUE(replay) << replay.error << "\n" << recorder.Text();
    // Numbers must be written with enough digits to read back as the same float. For -1.0f / 3.0f,
    // six decimals would give -0.333333, which is a different float.
    EXPECT_EQ(replay->Events(), played) << recorder.Text();
    std::remove(path.c_str());
}

// Frames in a script may not go backwards, and the parser refuses a file where they do. Dropping
// the late event keeps the recording readable.
TEST(InputRecorder, DropsAnEventRecordedOutOfOrder) {
    InputRecorder recorder;
    LogCapture capture;
    recorder.Record(4, InputEvent::KeyDown(Key::A));
    recorder.Record(3, InputEvent::KeyUp(Key::A));
    EXPECT_EQ(recorder.Events().size(), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "frame 3"));
    // The header line starts with #, which the parser skips as a comment, so recorded text can be
    // parsed as it stands.
    EXPECT_EQ(recorder.Text(), "# recorded input: frame, device, action, values\n4 key down A\n");
}

}  // namespace
}  // namespace ew
