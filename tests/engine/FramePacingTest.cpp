// Frame pacing: a world whose picture stands still draws nothing and tells
// the idle loop how long it may sleep; input, a routine's timer or a Redraw
// request bring the next drawn frame at once; ambient motion alone is drawn
// at the ambient rate once the player is quiet.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/AmbientMotion.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Redraw.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"

namespace ew {
namespace {

// Lifts its cell while a finger is down, as the game's touch handling moves
// things in Update.
class LiftOnTouch : public Behaviour {
public:
    void Update() override {
        transform().SetPosition(Vector3(0.0f, Input::TouchCount() > 0 ? 1.0f : 0.0f, 0.0f));
    }
};

// Turns every frame as an idle clip does: ambient motion.
class Idler : public Behaviour {
public:
    void Update() override {
        AmbientMotion::Scope ambient;
        transform().Rotate(Vector3(0.0f, 1.0f, 0.0f), 3.0f);
    }
};

class Waiter : public Behaviour {
public:
    Routine WaitReal(float s) { co_await WaitRealtime{s}; }
    Routine WaitScaled(float s) { co_await WaitSeconds{s}; }
    Routine WaitOneFrame() { co_await WaitFrame{}; }
};

class FramePacingTest : public ::testing::Test {
protected:
    FramePacingTest() {
        Input::Reset();
        world.System<InputSystem>();
        GameObject& eye = world.CreateObject("Camera");
        eye.AddComponent<Camera>().targetTexture = std::make_shared<RenderTexture>(64, 64, 0);
        eye.transform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        render().SetDevice(&device);
        cell = &world.CreateObject("Cell");
        cell->AddComponent<MeshFilter>(Mesh::Box());
        cell->AddComponent<MeshRenderer>();
        cell->AddComponent<LiftOnTouch>();
    }
    ~FramePacingTest() override { Input::Reset(); }
    RenderSystem& render() { return world.System<RenderSystem>(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Frame(1.0 / 60.0);
    }

    World world;
    NullRenderDevice device;
    GameObject* cell = nullptr;
};

TEST_F(FramePacingTest, AStillWorldSleepsAndATouchWakesItWithinOneFrame) {
    Step(3);
    const int drawn = device.framesRendered();
    Step(10);
    EXPECT_FALSE(render().drewLastFrame());
    EXPECT_EQ(device.framesRendered(), drawn) << "nothing changed, nothing drawn";
    // Asleep until the next physics step at most (0.02 s at full speed).
    const double wait = FramePacer::IdleWait(world, 0.25);
    EXPECT_GT(wait, 0.0);
    EXPECT_LE(wait, 0.02 + 1e-9);

    Input::Push(InputEvent::TouchDown(0, Vector2(10.0f, 10.0f)));
    Step(1);
    EXPECT_TRUE(render().drewLastFrame()) << "the touch's frame shows what it moved";
    EXPECT_FLOAT_EQ(device.lastView().width, 64.0f);
    EXPECT_EQ(device.framesRendered(), drawn + 1);
}

TEST_F(FramePacingTest, TimersRoutinesAndRedrawRequestsBoundTheSleep) {
    Step(5);
    ASSERT_FALSE(render().drewLastFrame());
    Waiter& waiter = world.CreateObject("Waiter").AddComponent<Waiter>();
    waiter.StartRoutine(waiter.WaitReal(0.005f));
    EXPECT_LE(FramePacer::IdleWait(world, 0.25), 0.005 + 1e-6);
    waiter.StopAllRoutines();

    // Paused: no physics steps, no scaled waits; only the longest wait.
    world.clock().timeScale = 0.0;
    waiter.StartRoutine(waiter.WaitScaled(0.01f));
    EXPECT_DOUBLE_EQ(FramePacer::IdleWait(world, 0.25), 0.25);
    // A routine that waits a frame needs the next frame now.
    waiter.StartRoutine(waiter.WaitOneFrame());
    EXPECT_EQ(FramePacer::IdleWait(world, 0.25), 0.0);
    Step(1);
    waiter.StopAllRoutines();
    EXPECT_DOUBLE_EQ(FramePacer::IdleWait(world, 0.25), 0.25);

    // A picture changed where the renderer cannot see it: draw at once.
    Redraw::Request();
    EXPECT_EQ(FramePacer::IdleWait(world, 0.25), 0.0);
    Step(1);
    EXPECT_TRUE(render().drewLastFrame());
    Step(1);
    EXPECT_FALSE(render().drewLastFrame());
}

TEST_F(FramePacingTest, ChangesTheRendererSeesForItselfAreDrawn) {
    Step(3);
    ASSERT_FALSE(render().drewLastFrame());
    auto& renderer = *cell->GetComponent<MeshRenderer>();
    renderer.material().SetColor("_Color", Color::Red());
    Step(1);
    EXPECT_TRUE(render().drewLastFrame()) << "a material value";
    renderer.material().SetColor("_Color", Color::Red());
    Step(1);
    EXPECT_FALSE(render().drewLastFrame()) << "the same value again changes nothing";
    Input::Push(InputEvent::WindowSize(200, 100));
    world.FindObjectOfType<Camera>()->targetTexture.reset();
    Step(1);
    EXPECT_TRUE(render().drewLastFrame()) << "the view's size";
    render().SetSkipUnchanged(false);
    Step(1);
    EXPECT_TRUE(render().drewLastFrame()) << "pacing off draws every frame";
}

TEST_F(FramePacingTest, AmbientMotionAloneIsDrawnAtTheAmbientRateOnceThePlayerIsQuiet) {
    GameObject& idler = world.CreateObject("Idler");
    idler.AddComponent<MeshFilter>(Mesh::Sphere());
    idler.AddComponent<MeshRenderer>();
    idler.AddComponent<Idler>();
    render().SetAmbientRate(RenderSystem::kAmbientRate);
    // Drawn frames over one second of 60 frames.
    const auto second = [&] {
        const long long before = render().framesDrawn();
        Step(60);
        return render().framesDrawn() - before;
    };
    EXPECT_EQ(second(), 60) << "the first seconds count as just after input";
    Step(120);  // three seconds without input
    EXPECT_EQ(second(), 15);
    // A sleeping loop wakes for the next ambient frame, not later.
    Step(1);
    if (!render().drewLastFrame()) {
        EXPECT_GT(render().SecondsUntilAmbientFrame(), 0.0);
        EXPECT_LE(render().SecondsUntilAmbientFrame(), 1.0 / RenderSystem::kAmbientRate + 1e-9);
    }

    // The first input is drawn in its own frame, and full rate lasts.
    Step(2);
    Input::Push(InputEvent::KeyDown(Key::A));
    Step(1);
    EXPECT_TRUE(render().drewLastFrame());
    EXPECT_EQ(second(), 60);
    Step(180);
    EXPECT_EQ(second(), 15);

    // Anything else that changes is drawn in its own frame: a move by game
    // code, a material value, a Redraw request.
    const auto drawsAtOnce = [&](const char* what, const std::function<void()>& change) {
        Step(2);
        change();
        Step(1);
        EXPECT_TRUE(render().drewLastFrame()) << what;
    };
    drawsAtOnce("a move", [&] { cell->transform().SetPosition(Vector3(0.0f, 0.0f, 1.0f)); });
    drawsAtOnce("a colour",
                [&] { cell->GetComponent<MeshRenderer>()->material().SetColor("_Color", Color::Red()); });
    drawsAtOnce("a request", [] { Redraw::Request(); });
    // Still quiet: the ambient rate goes on, and low power halves it.
    EXPECT_EQ(second(), 15);
    render().SetAmbientRate(RenderSystem::kAmbientRate / 2.0);
    const long long halved = second() + second();
    EXPECT_GE(halved, 14);
    EXPECT_LE(halved, 16);
    render().SetAmbientRate(0.0);
    EXPECT_EQ(second(), 60) << "no ambient rate: every change is drawn";
}

// A candle that flickers as ambient motion, or as a real change.
class Flicker : public Behaviour {
public:
    bool ambient = true;
    void Update() override {
        Light* light = GetComponent<Light>();
        range_ = range_ > 2.5f ? 2.0f : 3.0f;
        if (!ambient) {
            light->range = range_;
            return;
        }
        AmbientMotion::Scope scope;
        light->SetRange(range_);
    }

private:
    float range_ = 2.0f;
};

TEST_F(FramePacingTest, FlickeringLightsAndDecorativeBodiesAreAmbientAndALongQuietHalvesTheRate) {
    GameObject& candle = world.CreateObject("Candle");
    Light& light = candle.AddComponent<Light>();
    Flicker& flicker = candle.AddComponent<Flicker>();
    GameObject& flock = world.CreateObject("Flock");
    flock.AddComponent<MeshFilter>(Mesh::Sphere());
    flock.AddComponent<MeshRenderer>();
    Rigidbody& body = flock.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.ambientMotion = true;
    flock.transform().SetPosition(Vector3(-2.0f, 0.0f, 0.0f));
    body.velocity = Vector3(0.05f, 0.0f, 0.0f);  // stays in view for the whole test
    render().SetAmbientRate(RenderSystem::kAmbientRate);
    const auto second = [&] {
        const long long before = render().framesDrawn();
        Step(60);
        return render().framesDrawn() - before;
    };
    Step(180);  // three seconds without input
    EXPECT_EQ(second(), 15) << "the flicker and the flight are ambient";
    // The lantern taking a colour is drawn in its own frame.
    Step(2);
    light.color = Color::Green();
    Step(1);
    EXPECT_TRUE(render().drewLastFrame());
    // A flicker that is not marked, or a body not marked, is drawn every frame.
    flicker.ambient = false;
    EXPECT_EQ(second(), 60);
    flicker.ambient = true;
    EXPECT_EQ(second(), 15);
    body.ambientMotion = false;
    EXPECT_EQ(second(), 50) << "each physics step's move (50 a second)";
    body.ambientMotion = true;
    // After a minute without input, half the ambient rate; input brings the full rate back.
    Step(60 * 60);
    const long long halved = second() + second();
    EXPECT_GE(halved, 14);
    EXPECT_LE(halved, 16);
    if (!render().drewLastFrame()) {
        EXPECT_LE(render().SecondsUntilAmbientFrame(), 2.0 / RenderSystem::kAmbientRate + 1e-9);
    }
    Input::Push(InputEvent::KeyDown(Key::A));
    EXPECT_EQ(second(), 60);
}

TEST(FramePacerSleep, AnUndrawnFrameNeverRunsFasterThanTheDisplay) {
    const double display = 1.0 / 60.0;
    struct Case {
        double idleWait, spent, expected;
        const char* what;
    } cases[] = {
        {0.0, 0.001, display - 0.001, "a routine waiting every frame: the rest of the display's frame"},
        {0.0, 0.030, 0.0, "a frame slower than the display: no sleep on top"},
        {0.2, 0.001, 0.2, "a longer wait (a timer, a paused game) stays as it is"},
        {0.010, 0.002, display - 0.002, "a fixed step due sooner than the display's next frame"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FramePacer::SleepAfterUndrawnFrame(c.idleWait, display, c.spent), c.expected, 1e-12)
            << c.what;
}
}  // namespace
}  // namespace ew
