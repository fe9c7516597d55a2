/*
 * Drives the static Input interface by pushing events, starting frames and reading buttons, axes,
 * touches, mouse and screen size back. The fixture loads one shared binding text before each test
 * and resets Input before and after it, because that state outlives a single test. Frame queues
 * its events and then calls BeginFrame, so the queries after it see those events on top of
 * whatever was already held. Tests that expect log messages create a LogCapture before the frame
 * or query that logs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"

namespace ew {
namespace {

// ChangeLight is declared both as a button and as an axis, and Vertical has two keys on each side;
// later tests rest on both. A sign gives the direction a binding drives, so Inverted reads RightX
// negated, and Fire takes only the positive side of its trigger.
constexpr const char* kControls = R"(
button Submit      key:Return key:KeypadEnter pad:A
button Fire        +pad:TriggerRight
button ChangeLight key:X key:Z
axis   ChangeLight +key:X -key:Z
axis   Vertical    +key:Up +key:W -key:Down -key:S
axis   Stick       pad:LeftY
axis   Inverted    -pad:RightX
)";

class InputTest : public testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        auto config = InputConfig::Parse(kControls, "test.cfg");
        // On a parse failure the fatal assertion leaves SetUp here, so the result is not
        // dereferenced below.
        ASSERT_TRUE(config) << config.error;
        Input::SetConfig(std::move(*config));
    }
    void TearDown() override { Input::Reset(); }

    // Pushes the events and starts the next frame.
    static void Frame(std::vector<InputEvent> events = {}) {
        // Events go in as listed, and the order matters when one frame holds both a press and a
        // release of the same control.
        for (const InputEvent& event : events)
            Input::Push(event);
        // With the default empty list this is a frame without input: down and up edges expire
        // while held keys stay held.
        Input::BeginFrame();
    }
};

TEST_F(InputTest, ButtonIsDownOnlyInItsFrameThenHeldThenUp) {
    Frame({InputEvent::KeyDown(Key::Return)});
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_TRUE(Input::GetButton("Submit"));
    EXPECT_TRUE(Input::GetKeyDown(Key::Return));
    EXPECT_FALSE(Input::GetButtonUp("Submit"));

    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Submit"));
    EXPECT_FALSE(Input::GetKeyDown(Key::Return));
    EXPECT_TRUE(Input::GetButton("Submit"));

    // A repeated key-down from the platform's key repeat is not a new press.
    Frame({InputEvent::KeyDown(Key::Return)});
    EXPECT_FALSE(Input::GetButtonDown("Submit"));

    // The key went down twice but comes up once, and that single release is enough to free the
    // button.
    Frame({InputEvent::KeyUp(Key::Return)});
    EXPECT_TRUE(Input::GetButtonUp("Submit"));
    EXPECT_TRUE(Input::GetKeyUp(Key::Return));
    EXPECT_FALSE(Input::GetButton("Submit"));

    Frame();
    EXPECT_FALSE(Input::GetButtonUp("Submit"));
    EXPECT_FALSE(Input::GetKeyUp(Key::Return));
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameIsStillDownAndUp) {
    // The button is up at both ends of this frame, so comparing held states between frames would
    // miss the tap; both edges must still be reported.
    Frame({InputEvent::PadDown(PadButton::A), InputEvent::PadUp(PadButton::A)});
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_TRUE(Input::GetButtonUp("Submit"));
    EXPECT_FALSE(Input::GetButton("Submit"));
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::A));
    EXPECT_TRUE(Input::GetPadButtonUp(PadButton::A));

    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Submit"));
    EXPECT_FALSE(Input::GetButtonUp("Submit"));

    // Held, then released and pressed again within one frame: both edges show.
    Frame({InputEvent::KeyDown(Key::Return)});
    // Return is held before and after this frame, so only the edges tell that it was let go in
    // between.
    Frame({InputEvent::KeyUp(Key::Return), InputEvent::KeyDown(Key::Return)});
    EXPECT_TRUE(Input::GetButtonUp("Submit"));
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_TRUE(Input::GetButton("Submit"));
}

TEST_F(InputTest, ButtonWithSeveralBindingsGoesDownWithTheFirstAndUpWithTheLast) {
    Frame({InputEvent::KeyDown(Key::Return)});
    // Submit is already held through Return, so a second bound key is not a new press.
    Frame({InputEvent::KeyDown(Key::KeypadEnter)});
    EXPECT_FALSE(Input::GetButtonDown("Submit"));
    // KeypadEnter still holds Submit, so letting go of Return is not a release of the button.
    Frame({InputEvent::KeyUp(Key::Return)});
    EXPECT_FALSE(Input::GetButtonUp("Submit"));
    EXPECT_TRUE(Input::GetButton("Submit"));
    Frame({InputEvent::KeyUp(Key::KeypadEnter)});
    EXPECT_TRUE(Input::GetButtonUp("Submit"));
}

TEST_F(InputTest, AxisRawFromKeysCancelsWhenBothSidesAreHeld) {
    struct Case {
        std::vector<Key> held;
        float expected;
    };
    // Each side counts once however many of its keys are held: Up with W gives 1, not 2. Opposite
    // sides cancel even across key pairs, so Up with S gives 1 - 1 = 0. Left is not bound to
    // Vertical and leaves it at 0.
    const Case cases[] = {
        {{}, 0.0f},
        {{Key::Up}, 1.0f},
        {{Key::S}, -1.0f},
        {{Key::Up, Key::Down}, 0.0f},
        {{Key::W, Key::S}, 0.0f},
        {{Key::Up, Key::W}, 1.0f},
        {{Key::Up, Key::S}, 0.0f},
        {{Key::Left}, 0.0f},
    };
    for (const Case& c : cases) {
        // Keys of the previous case would still be held, so each case starts afresh and sets the
        // bindings again.
        Input::Reset();
        Input::SetConfig(*InputConfig::Parse(kControls, "test.cfg"));
        std::vector<InputEvent> events;
        for (Key key : c.held)
            events.push_back(InputEvent::KeyDown(key));
        Frame(events);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.expected)
            << c.held.size() << " keys, first " << (c.held.empty() ? "-" : KeyName(c.held[0]));
        // GetAxis gives the full value in the very frame of the key press, with no ramp towards
        // it.
        EXPECT_EQ(Input::GetAxis("Vertical"), c.expected);
    }
}

TEST_F(InputTest, PadAxisCountsOnlyBeyondTheDeadZone) {
    struct Case {
        float value;
        float stick, inverted;
        bool fire;
    };
    // The limit itself is still dead: 0.5 and -0.5 read as 0, while 0.51 already reads as a full
    // 1. Thus -0.7 gives -1 on Stick and 1 on Inverted, and leaves Fire up because its binding
    // wants the positive side.
    const Case cases[] = {
        {0.0f, 0, 0, false},  {0.4f, 0, 0, false},   {0.5f, 0, 0, false}, {0.51f, 1, -1, true},
        {-0.5f, 0, 0, false}, {-0.7f, -1, 1, false}, {1.0f, 1, -1, true}, {3.0f, 1, -1, true},
    };
    // Input is not reset between cases; each one sends a new value for all three axes, which
    // replaces the old one.
    for (const Case& c : cases) {
        Frame({InputEvent::PadAxisMoved(PadAxis::LeftY, c.value),
               InputEvent::PadAxisMoved(PadAxis::RightX, c.value),
               InputEvent::PadAxisMoved(PadAxis::TriggerRight, c.value)});
        EXPECT_EQ(Input::GetAxisRaw("Stick"), c.stick) << c.value;
        EXPECT_EQ(Input::GetAxisRaw("Inverted"), c.inverted) << c.value;
        EXPECT_EQ(Input::GetButton("Fire"), c.fire) << c.value;
    }
    EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftY), 1.0f);  // 3 was clamped

    // A trigger used as a button goes down when it crosses the dead zone.
    Frame({InputEvent::PadAxisMoved(PadAxis::TriggerRight, 0.2f)});
    // The last case left the trigger at full, so falling to 0.2 is a release.
    EXPECT_TRUE(Input::GetButtonUp("Fire"));
    Frame({InputEvent::PadAxisMoved(PadAxis::TriggerRight, 0.9f)});
    EXPECT_TRUE(Input::GetButtonDown("Fire"));
    // From 0.9 to 1.0 the trigger stays beyond the dead zone, so there is no second press.
    Frame({InputEvent::PadAxisMoved(PadAxis::TriggerRight, 1.0f)});
    EXPECT_FALSE(Input::GetButtonDown("Fire"));
}

TEST_F(InputTest, NameThatIsBothButtonAndAxis) {
    Frame({InputEvent::KeyDown(Key::X)});
    EXPECT_TRUE(Input::GetButtonDown("ChangeLight"));
    EXPECT_EQ(Input::GetAxisRaw("ChangeLight"), 1.0f);
    // One frame swaps the keys: the button is still held at its end, through Z, while the axis
    // flips from 1 to -1.
    Frame({InputEvent::KeyUp(Key::X), InputEvent::KeyDown(Key::Z)});
    EXPECT_TRUE(Input::GetButton("ChangeLight"));
    EXPECT_EQ(Input::GetAxisRaw("ChangeLight"), -1.0f);
    Frame({InputEvent::KeyUp(Key::Z)});
    EXPECT_TRUE(Input::GetButtonUp("ChangeLight"));
    EXPECT_EQ(Input::GetAxisRaw("ChangeLight"), 0.0f);
}

TEST_F(InputTest, TouchPhasesDeltasAndOrderForTwoFingers) {
    // The index is the place in Input's list and the finger is the id from the events; the test
    // picks ids 7 and 2 so that neither can pass for the other. Messages carry the index because
    // all calls fail on the same source lines.
    const auto expectTouch = [](int index, int finger, TouchPhase phase, Vector2 position, Vector2 delta) {
        const Touch touch = Input::GetTouch(index);
        EXPECT_EQ(touch.fingerId, finger) << "touch " << index;
        EXPECT_EQ(touch.phase, phase) << "touch " << index << " is " << TouchPhaseName(touch.phase);
        EXPECT_EQ(touch.position, position) << "touch " << index;
        EXPECT_EQ(touch.deltaPosition, delta) << "touch " << index;
    };

    Frame({InputEvent::TouchDown(7, {10, 10})});
    ASSERT_EQ(Input::TouchCount(), 1);
    expectTouch(0, 7, TouchPhase::Began, {10, 10}, {0, 0});

    // The second finger arrives after the first and stays after it.
    Frame({InputEvent::TouchDown(2, {100, 100}), InputEvent::TouchMove(7, {12, 11}),
           InputEvent::TouchMove(7, {15, 12})});
    ASSERT_EQ(Input::TouchCount(), 2);
    // Both moves of the frame add up: from (10, 10) by way of (12, 11) to (15, 12) makes a delta
    // of (5, 2).
    expectTouch(0, 7, TouchPhase::Moved, {15, 12}, {5, 2});
    expectTouch(1, 2, TouchPhase::Began, {100, 100}, {0, 0});

    // A finger that sends nothing stays in the list, with its position kept and its delta back at
    // zero.
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    expectTouch(0, 7, TouchPhase::Stationary, {15, 12}, {0, 0});
    expectTouch(1, 2, TouchPhase::Stationary, {100, 100}, {0, 0});

    Frame({InputEvent::TouchUp(7, {20, 12}), InputEvent::TouchMove(2, {90, 100})});
    ASSERT_EQ(Input::TouchCount(), 2);
    // The lift carries a position of its own, so the ended touch still moves by 20 - 15 = 5 and
    // stays listed for this frame.
    expectTouch(0, 7, TouchPhase::Ended, {20, 12}, {5, 0});
    expectTouch(1, 2, TouchPhase::Moved, {90, 100}, {-10, 0});

    Frame({InputEvent::TouchCancel(2, {90, 100})});
    ASSERT_EQ(Input::TouchCount(), 1);
    // Finger 7 dropped out after its Ended frame, so finger 2 has moved up to index 0.
    expectTouch(0, 2, TouchPhase::Canceled, {90, 100}, {0, 0});

    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TapWithinOneFrameIsReportedBeganThenEnded) {
    // A touch shows one phase per frame, so the lift is held back: Began now, Ended in the next
    // frame, gone in the third.
    Frame({InputEvent::TouchDown(0, {50, 60}), InputEvent::TouchUp(0, {50, 60})});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);

    // A touch for a finger that is not down is ignored; GetTouch out of range reads as no finger.
    LogCapture capture;
    Frame({InputEvent::TouchMove(4, {1, 1})});
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "touch 4"));
    // The list is empty, so even index 0 is out of range; the call logs an error and returns a
    // touch with finger id -1.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "GetTouch(0)"));
}

TEST_F(InputTest, UnknownNameLogsOncePerNameAndReadsAsNothing) {
    LogCapture capture;
    for (int frame = 0; frame < 3; ++frame) {
        // Return holds the Submit button down, yet Submit read as an axis must still give 0.
        Frame({InputEvent::KeyDown(Key::Return)});
        EXPECT_FALSE(Input::GetButton("Jump"));
        EXPECT_FALSE(Input::GetButtonDown("Jump"));
        EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
        EXPECT_FALSE(Input::GetButton("Submt"));
        EXPECT_EQ(Input::GetAxis("Submit"), 0.0f);  // a button, not an axis
    }
    // Three frames of five queries make 15 bad reads but four messages. Jump is reported once as a
    // button, shared by GetButton and GetButtonDown, and once as an axis; Submt and the axis
    // Submit add one each.
    EXPECT_EQ(capture.Count(LogLevel::Error), 4);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown button 'Jump'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown axis 'Jump'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown button 'Submt'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown axis 'Submit'"));
}

TEST_F(InputTest, MouseWindowAndBadEvents) {
    EXPECT_EQ(Input::ScreenWidth(), Input::kDefaultScreenWidth);
    LogCapture capture;
    // The bad events sit among good ones and must change nothing: the size stays 800 x 600, and
    // the position (0, 0) sent with button 9 does not replace (300, 200).
    Frame({InputEvent::WindowSize(800, 600), InputEvent::MouseDown(1, {300, 200}),
           InputEvent::MouseDown(9, {0, 0}), InputEvent::WindowSize(0, 600)});
    EXPECT_EQ(Input::ScreenWidth(), 800);
    EXPECT_EQ(Input::ScreenHeight(), 600);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(9));
    EXPECT_EQ(Input::MousePosition(), Vector3(300, 200, 0));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "mouse button 9"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "window size of 0 x 600"));

    Frame({InputEvent::MouseMove({310, 250}), InputEvent::MouseUp(1, {320, 260})});
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // The release comes after the move and brings its own position, which wins.
    EXPECT_EQ(Input::MousePosition(), Vector3(320, 260, 0));
}

// Counts the frames BeginFrame polls and injects a key press at frame 2.
class FrameSource : public InputSource {
public:
    // What is appended to out counts for the frame being polled, so the key press shows in frame 2
    // itself.
    void Poll(std::int64_t frame, std::vector<InputEvent>& out) override {
        frames.push_back(frame);
        if (frame == 2) out.push_back(InputEvent::KeyDown(Key::Space));
    }
    std::vector<std::int64_t> frames;
};

TEST_F(InputTest, SourceIsPolledWithFrameNumbersFromZeroAfterReset) {
    // Advances the count once so that the Reset below has something to clear.
    Frame();
    Input::Reset();
    // Before the first frame the count is -1, which makes the first BeginFrame frame 0.
    EXPECT_EQ(Input::FrameCount(), -1);
    FrameSource source;
    Input::SetSource(&source);
    for (int i = 0; i < 4; ++i) {
        Frame();
        // Space is never released, but its down edge shows in frame 2 alone.
        EXPECT_EQ(Input::GetKeyDown(Key::Space), i == 2);
    }
    EXPECT_EQ(source.frames, (std::vector<std::int64_t>{0, 1, 2, 3}));
    // This is the number of the latest frame, so four frames end at 3.
    EXPECT_EQ(Input::FrameCount(), 3);
}

}  // namespace
}  // namespace ew
