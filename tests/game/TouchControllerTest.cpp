#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "tests/support/UiTestScreen.h"
#include "ui/TouchController.h"

namespace {

using ew::InputEvent;
using ew::Vector2;

struct AmuletDisplay : CanvasListener {
    bool shown = true;
    bool IsAmuletShown() override { return shown; }
};

// The game camera with its touch handler, a level display whose amulet is
// shown, and the state Game; touches go through Input and the frame loop.
class TouchControllerTest : public testing::Test {
protected:
    TouchControllerTest() : display_(amulet) {
        ew::Input::Reset();
        world.System<ew::InputSystem>();
        GameManager::GameState = States::Game;
        ClearRequests();
        GameManager::MobileButton = false;
        ew::GameObject& object = world.CreateObject("Main Camera");
        camera = &object.AddComponent<ew::Camera>();
        camera->fieldOfView = 60.0f;
        touch = &object.AddComponent<TouchController>();
    }
    ~TouchControllerTest() override {
        ew::Input::Reset();
        GameManager::GameState = States::MainMenu;
        GameManager::MobileButton = false;
        ClearRequests();
    }

    static void ClearRequests() {
        GameManager::MobileTouch = false;
        GameManager::MobileTouchPos = ew::Vector3(0.0f);
        GameManager::ChangeLight = false;
        GameManager::MobileChangeLightLeft = false;
    }

    // One frame, after the given input events.
    void Frame(std::vector<InputEvent> events = {}) {
        for (const InputEvent& e : events) {
            ew::Input::Push(e);
            if (e.type == ew::InputEventType::TouchDown || e.type == ew::InputEventType::TouchMove) {
                down_[e.index] = e.position;
            } else if (e.type == ew::InputEventType::TouchUp || e.type == ew::InputEventType::TouchCancel) {
                down_.erase(e.index);
            }
        }
        world.Frame(1.0 / 60.0);
    }
    // Lifts every finger that is down where it is, in one frame.
    void LiftAll() {
        std::vector<InputEvent> ups;
        for (const auto& [finger, at] : down_)
            ups.push_back(InputEvent::TouchUp(finger, at));
        Frame(std::move(ups));
    }
    // One finger from `from` to `to`, lifted there; then a frame with no finger.
    void Stroke(Vector2 from, Vector2 to, int finger = 0) {
        Frame({InputEvent::TouchDown(finger, from)});
        Frame({InputEvent::TouchMove(finger, to)});
        Frame({InputEvent::TouchUp(finger, to)});
        Frame();
    }
    // Two fingers down across `start`, spread to `spread` px apart in one move.
    void Pinch(float start, float spread) {
        const Vector2 centre(640.0f, 360.0f);
        Frame({InputEvent::TouchDown(0, centre - Vector2(start / 2, 0.0f)),
               InputEvent::TouchDown(1, centre + Vector2(start / 2, 0.0f))});
        Frame({InputEvent::TouchMove(0, centre - Vector2(spread / 2, 0.0f)),
               InputEvent::TouchMove(1, centre + Vector2(spread / 2, 0.0f))});
    }
    std::int64_t PhysicsSteps() const { return world.clock().fixedStepCount; }
    bool NothingRequested() const { return !GameManager::MobileTouch && !GameManager::ChangeLight; }

    // Steps frames until the spring-back ends and checks it moved one degree
    // per physics step, starting in the frame the fingers went up.
    void ExpectSpringBack(float from, float to, int steps) {
        Frame();  // the first frame with no finger starts it
        ASSERT_TRUE(touch->zoomRoutineRunning());
        const float sign = to > from ? 1.0f : -1.0f;
        const std::int64_t start = PhysicsSteps();
        int degrees = 1;
        EXPECT_FLOAT_EQ(camera->fieldOfView, from + sign);
        for (int frame = 0; frame < 200 && touch->zoomRoutineRunning(); ++frame) {
            Frame();
            const int taken = static_cast<int>(PhysicsSteps() - start) + 1;
            if (taken <= steps) degrees = taken;
            EXPECT_FLOAT_EQ(camera->fieldOfView, from + sign * static_cast<float>(degrees))
                << "after " << PhysicsSteps() - start << " physics steps";
        }
        EXPECT_FALSE(touch->zoomRoutineRunning());
        EXPECT_EQ(degrees, steps);
        EXPECT_FLOAT_EQ(camera->fieldOfView, to);
    }

    ew::World world;
    AmuletDisplay amulet;
    ew::Camera* camera = nullptr;
    TouchController* touch = nullptr;

private:
    CanvasCalls::Scoped display_;
    std::map<int, Vector2> down_;  // fingers down and where
};

TEST_F(TouchControllerTest, SidewaysSwipeChangesTheLanternOnlyFromFiftyPixels) {
    struct Case {
        Vector2 travel;
        bool change;
        bool left;  // the value MobileChangeLightLeft takes
    };
    const Case cases[] = {
        {{-40.0f, 0.0f}, false, false},   {{40.0f, 0.0f}, false, false},   {{-49.0f, 10.0f}, false, false},
        {{-60.0f, 0.0f}, true, false},    {{60.0f, 0.0f}, true, true},     {{-50.0f, 0.0f}, true, false},
        {{50.0f, 20.0f}, true, true},     {{300.0f, -100.0f}, true, true}, {{0.0f, 80.0f}, false, false},
        {{20.0f, -300.0f}, false, false},  // up and down: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "travel (" << c.travel.x << ", " << c.travel.y << ")");
        ClearRequests();
        GameManager::MobileChangeLightLeft = !c.left;  // so that the written value shows
        const Vector2 from(600.0f, 300.0f);
        Stroke(from, from + c.travel);
        EXPECT_EQ(GameManager::ChangeLight, c.change);
        if (c.change) {
            EXPECT_EQ(GameManager::MobileChangeLightLeft, c.left);
        }
        EXPECT_FALSE(GameManager::MobileTouch) << "a swipe is never a tap";
    }

    // Without the amulet on show a full swipe does nothing either way.
    amulet.shown = false;
    ClearRequests();
    Stroke({600.0f, 300.0f}, {500.0f, 300.0f});
    Stroke({600.0f, 300.0f}, {700.0f, 300.0f});
    EXPECT_TRUE(NothingRequested());
}

TEST_F(TouchControllerTest, TapOrDiagonalStrokeWalksTowardWhereTheFingerLifted) {
    Stroke({300.0f, 200.0f}, {300.0f, 200.0f});
    EXPECT_TRUE(GameManager::MobileTouch);
    EXPECT_EQ(GameManager::MobileTouchPos, ew::Vector3(300.0f, 200.0f, 0.0f));
    EXPECT_EQ(touch->currentSwipe, Vector2(0.0f, 0.0f));

    ClearRequests();
    Stroke({100.0f, 100.0f}, {200.0f, 200.0f});  // 45 degrees
    EXPECT_TRUE(GameManager::MobileTouch);
    EXPECT_EQ(GameManager::MobileTouchPos, ew::Vector3(200.0f, 200.0f, 0.0f));
    EXPECT_NEAR(touch->currentSwipe.x, 0.7071f, 1e-4f);
    EXPECT_FALSE(GameManager::ChangeLight);

    ClearRequests();
    Stroke({500.0f, 500.0f}, {380.0f, 390.0f});  // down and left, long
    EXPECT_TRUE(GameManager::MobileTouch);
    EXPECT_EQ(GameManager::MobileTouchPos, ew::Vector3(380.0f, 390.0f, 0.0f));
    EXPECT_FALSE(GameManager::ChangeLight);

    // A real finger wobbles a few pixels between landing and lifting: still a tap.
    for (Vector2 wobble : {Vector2(0.0f, 3.0f), Vector2(-2.0f, -4.0f), Vector2(10.0f, 0.0f)}) {
        ClearRequests();
        Stroke({640.0f, 360.0f}, Vector2(640.0f, 360.0f) + wobble);
        EXPECT_TRUE(GameManager::MobileTouch) << wobble.x << "," << wobble.y;
    }
    ClearRequests();
    Stroke({640.0f, 360.0f}, {640.0f, 400.0f});  // a real upward stroke is no tap
    EXPECT_FALSE(GameManager::MobileTouch);
}

TEST_F(TouchControllerTest, TouchOnTheInterfaceIsNoBoardGesture) {
    UiTestScreen::Rect(world, 0.0f, 0.0f, 200.0f, 200.0f, "Hint button");

    Stroke({100.0f, 100.0f}, {100.0f, 100.0f});  // a tap on it
    EXPECT_FALSE(touch->touchBegun());
    Stroke({100.0f, 100.0f}, {400.0f, 400.0f});  // begun on it, lifted on the board
    Stroke({150.0f, 100.0f}, {400.0f, 100.0f});  // a swipe begun on it
    EXPECT_TRUE(NothingRequested());

    // Begun on the board and lifted over the element: no tap there, but a
    // swipe is judged by its travel alone.
    Stroke({400.0f, 400.0f}, {100.0f, 100.0f});
    EXPECT_TRUE(NothingRequested());
    Stroke({400.0f, 100.0f}, {150.0f, 100.0f});
    EXPECT_TRUE(GameManager::ChangeLight);
    EXPECT_FALSE(GameManager::MobileTouch);
}

TEST_F(TouchControllerTest, TheMouseIsAFingerOnTheDesktop) {
    // A click walks like a tap; a sideways drag turns the lantern like a swipe.
    const auto drag = [&](Vector2 from, Vector2 to) {
        Frame({InputEvent::MouseMove(from), InputEvent::MouseDown(0, from)});
        Frame({InputEvent::MouseMove(to)});
        Frame({InputEvent::MouseUp(0, to)});
    };
    drag({300.0f, 200.0f}, {302.0f, 201.0f});
    EXPECT_TRUE(GameManager::MobileTouch);
    EXPECT_EQ(GameManager::MobileTouchPos, ew::Vector3(302.0f, 201.0f, 0.0f));
    EXPECT_FALSE(GameManager::ChangeLight);

    ClearRequests();
    drag({600.0f, 300.0f}, {500.0f, 300.0f});
    EXPECT_TRUE(GameManager::ChangeLight);
    EXPECT_FALSE(GameManager::MobileChangeLightLeft);
    EXPECT_FALSE(GameManager::MobileTouch);

    // The right button, and a press that began on the interface, are no gesture.
    ClearRequests();
    Frame({InputEvent::MouseDown(1, {300.0f, 200.0f})});
    Frame({InputEvent::MouseUp(1, {300.0f, 200.0f})});
    UiTestScreen::Rect(world, 0.0f, 0.0f, 200.0f, 200.0f, "Menu button");
    drag({100.0f, 100.0f}, {100.0f, 100.0f});
    drag({100.0f, 100.0f}, {400.0f, 400.0f});
    EXPECT_TRUE(NothingRequested());
}

TEST_F(TouchControllerTest, PinchFollowsTheFingersWithinItsLimits) {
    Pinch(200.0f, 300.0f);  // spread 100 px: 10 degrees narrower
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);
    EXPECT_TRUE(touch->zooming());
    Frame({InputEvent::TouchMove(0, {0.0f, 360.0f}), InputEvent::TouchMove(1, {1280.0f, 360.0f})});
    EXPECT_FLOAT_EQ(camera->fieldOfView, TouchController::PINCH_MIN);
    Frame({InputEvent::TouchMove(0, {639.0f, 360.0f}), InputEvent::TouchMove(1, {641.0f, 360.0f})});
    EXPECT_FLOAT_EQ(camera->fieldOfView, TouchController::PINCH_MAX);
}

TEST_F(TouchControllerTest, PinchLeftAtTwentyDegreesSpringsBackToThirtyOneInElevenSteps) {
    Pinch(200.0f, 600.0f);
    ASSERT_FLOAT_EQ(camera->fieldOfView, 20.0f);
    LiftAll();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 20.0f) << "the spring-back waits until no finger is down";
    ExpectSpringBack(20.0f, 31.0f, 11);
    EXPECT_FALSE(touch->zooming());
}

TEST_F(TouchControllerTest, PinchLeftWideOpenSpringsBackToTheTopOfTheRangeInThirtySteps) {
    Pinch(600.0f, 100.0f);
    ASSERT_FLOAT_EQ(camera->fieldOfView, 99.9f);
    LiftAll();
    ExpectSpringBack(99.9f, 69.9f, 30);
}

TEST_F(TouchControllerTest, NewPinchStopsTheSpringBackAndAViewInRangeStaysPut) {
    Pinch(200.0f, 600.0f);
    LiftAll();
    Frame();
    Frame();
    ASSERT_TRUE(touch->zoomRoutineRunning());
    // Fingers down again (a physics step of that frame still runs before the
    // gestures are read), then held without spreading.
    Pinch(200.0f, 200.0f);
    EXPECT_FALSE(touch->zoomRoutineRunning());
    const float during = camera->fieldOfView;
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(camera->fieldOfView, during);

    // Spread back out into the range: nothing to spring back.
    Frame({InputEvent::TouchMove(0, {640.0f - 100.0f + 150.0f, 360.0f})});
    const float inRange = camera->fieldOfView;
    ASSERT_GT(inRange, TouchController::ZOOM_MIN);
    LiftAll();
    Frame();
    EXPECT_FALSE(touch->zoomRoutineRunning());
    EXPECT_FALSE(touch->zooming());
    Frame();
    EXPECT_FLOAT_EQ(camera->fieldOfView, inRange);
}

TEST_F(TouchControllerTest, AfterAPinchTheLastFingerMakesNoGestureUntilAllAreUp) {
    Pinch(200.0f, 300.0f);
    Frame({InputEvent::TouchUp(1, {800.0f, 360.0f})});
    Frame();
    Frame({InputEvent::TouchMove(0, {200.0f, 360.0f})});  // a long swipe with the finger left
    Frame({InputEvent::TouchUp(0, {200.0f, 360.0f})});
    EXPECT_TRUE(NothingRequested());
    EXPECT_TRUE(touch->zooming()) << "one finger was still down";
    Frame();
    EXPECT_FALSE(touch->zooming());
    Stroke({300.0f, 300.0f}, {300.0f, 300.0f});
    EXPECT_TRUE(GameManager::MobileTouch);
}

TEST_F(TouchControllerTest, HeldOnScreenButtonBlocksZoomAndTapsUntilNoFingerIsDown) {
    // The move button's finger comes down and the button raises MobileButton.
    Frame({InputEvent::TouchDown(0, {100.0f, 100.0f})});
    GameManager::MobileButton = true;
    Frame({InputEvent::TouchDown(1, {600.0f, 360.0f})});
    Frame({InputEvent::TouchMove(1, {1000.0f, 360.0f})});
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    EXPECT_FALSE(touch->zooming());
    Frame({InputEvent::TouchUp(1, {1000.0f, 360.0f})});
    Frame();
    EXPECT_TRUE(GameManager::MobileButton) << "the button's finger is still down";
    Frame({InputEvent::TouchUp(0, {100.0f, 100.0f})});
    EXPECT_TRUE(NothingRequested());
    EXPECT_TRUE(GameManager::MobileButton);
    Frame();
    EXPECT_FALSE(GameManager::MobileButton) << "cleared at the first frame without fingers";
}

TEST_F(TouchControllerTest, OutsidePlayNothingReactsNotEvenTheSpringBack) {
    Pinch(200.0f, 600.0f);
    for (States state :
         {States::Dialog, States::Menu, States::Traning, States::EndLevel, States::GameStart}) {
        SCOPED_TRACE(static_cast<int>(state));
        GameManager::GameState = state;
        GameManager::MobileButton = true;
        LiftAll();
        Frame();
        Frame();
        EXPECT_FALSE(touch->zoomRoutineRunning());
        EXPECT_FLOAT_EQ(camera->fieldOfView, 20.0f);
        EXPECT_TRUE(GameManager::MobileButton);
        GameManager::MobileButton = false;
        Stroke({300.0f, 300.0f}, {300.0f, 300.0f});
        Stroke({600.0f, 300.0f}, {400.0f, 300.0f});
        Frame({InputEvent::TouchDown(0, {540.0f, 360.0f}), InputEvent::TouchDown(1, {740.0f, 360.0f})});
        Frame({InputEvent::TouchMove(0, {340.0f, 360.0f}), InputEvent::TouchMove(1, {940.0f, 360.0f})});
        EXPECT_FLOAT_EQ(camera->fieldOfView, 20.0f);
        EXPECT_TRUE(NothingRequested());
    }
    LiftAll();
    GameManager::GameState = States::Game;
    ExpectSpringBack(20.0f, 31.0f, 11);
}

// What the per-frame rules leave open, made sound: a touch start never pairs
// with the end of another touch.
TEST_F(TouchControllerTest, GestureNeverSpansTwoTouches) {
    UiTestScreen::Rect(world, 0.0f, 0.0f, 200.0f, 200.0f, "Amulet");

    // Begun in play, lifted during a dialog; the next finger begins in the
    // dialog and lifts in play.
    Frame({InputEvent::TouchDown(0, {600.0f, 300.0f})});
    GameManager::GameState = States::Dialog;
    Frame({InputEvent::TouchUp(0, {600.0f, 300.0f})});
    Frame({InputEvent::TouchDown(0, {900.0f, 300.0f})});
    GameManager::GameState = States::Game;
    Frame({InputEvent::TouchUp(0, {900.0f, 300.0f})});
    Frame();
    EXPECT_TRUE(NothingRequested());

    // Begun on the board while a button's finger held MobileButton; the next
    // touch begins on the interface and slides onto the board.
    Frame({InputEvent::TouchDown(0, {600.0f, 300.0f})});
    GameManager::MobileButton = true;
    Frame({InputEvent::TouchDown(1, {100.0f, 100.0f})});
    LiftAll();
    Frame();
    ASSERT_FALSE(GameManager::MobileButton);
    Stroke({100.0f, 100.0f}, {900.0f, 600.0f});  // diagonal from the first touch's start
    EXPECT_TRUE(NothingRequested());

    // A touch the system cancels is no tap.
    Frame({InputEvent::TouchDown(0, {600.0f, 300.0f})});
    Frame({InputEvent::TouchCancel(0, {600.0f, 300.0f})});
    Frame();
    EXPECT_TRUE(NothingRequested());
    EXPECT_FALSE(touch->touchBegun());

    // Two more fingers land at once on a touch under way: a pinch, so no tap.
    Frame({InputEvent::TouchDown(0, {600.0f, 300.0f})});
    Frame({InputEvent::TouchDown(1, {700.0f, 300.0f}), InputEvent::TouchDown(2, {800.0f, 300.0f})});
    EXPECT_TRUE(touch->zooming());
    Frame({InputEvent::TouchUp(1, {700.0f, 300.0f}), InputEvent::TouchUp(2, {800.0f, 300.0f})});
    Frame({InputEvent::TouchUp(0, {600.0f, 300.0f})});
    Frame();
    EXPECT_TRUE(NothingRequested());
}

TEST_F(TouchControllerTest, WithoutACameraTapsStillWorkAndThePinchOnlyBlocks) {
    ew::LogCapture capture;
    ew::GameObject& object = world.CreateObject("Bare");
    TouchController& bare = object.AddComponent<TouchController>();
    EXPECT_TRUE(capture.Contains(ew::LogLevel::Warning, "'Bare'"));
    touch->SetEnabled(false);
    Pinch(200.0f, 600.0f);
    EXPECT_TRUE(bare.zooming());
    LiftAll();
    Frame();
    EXPECT_FALSE(bare.zoomRoutineRunning());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    Stroke({300.0f, 300.0f}, {300.0f, 300.0f});
    EXPECT_TRUE(GameManager::MobileTouch);
}

TEST(TouchControllerRegistryTest, SceneFilesCanNameIt) {
    ew::ComponentRegistry registry;
    RegisterGameComponents(registry);
    const ew::ComponentRegistry::Entry* entry = registry.Find("TouchController");
    ASSERT_NE(entry, nullptr);
    ew::World world;
    ew::GameObject& object = world.CreateObject("Main Camera");
    object.AddComponent<ew::Camera>();
    EXPECT_NE(dynamic_cast<TouchController*>(&entry->factory(object)), nullptr);
}

}  // namespace
