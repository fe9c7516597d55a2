// The animator state machine through the real frame loop: parameters switch
// states, triggers are used up, exit times leave on the right frame, Play
// jumps into a clip part way through, and a paused game does not animate.
#include <gtest/gtest.h>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace ew {
namespace {

constexpr double kFrame = 1.0 / 60;

// A walker: root, Body, Body/Head, with the test controller.
struct Walker {
    World world;
    GameObject& root = world.CreateObject("Walker");
    GameObject& body = world.CreateObject("Body", &root.transform());
    GameObject& head = world.CreateObject("Head", &body.transform());
    Animator* animator = nullptr;
    LogCapture quiet;  // the walk's "Steps" has no listener here

    Walker() {
        EXPECT_TRUE(AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/test-hero.anim"));
        animator = &root.AddComponent<Animator>();
        animator->Controller = "Test.Walker";
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }
};

TEST(Animator, RegistersWithTheWorldsAnimationSystem) {
    Walker w;
    ASSERT_NE(w.world.FindSystem<AnimationSystem>(), nullptr);
    EXPECT_EQ(w.world.FindSystem<AnimationSystem>()->Order(), SystemOrder::Animation);
    EXPECT_EQ(w.world.FindSystem<AnimationSystem>()->PlayerCount(), 1u);
    w.animator->SetEnabled(false);
    EXPECT_EQ(w.world.FindSystem<AnimationSystem>()->PlayerCount(), 0u);
}

TEST(Animator, BoolSwitchesBetweenIdleAndWalk) {
    Walker w;
    w.Frames(1);
    EXPECT_EQ(w.animator->currentStateName(), "Idle");
    w.animator->SetBool("Moving", true);
    EXPECT_TRUE(w.animator->GetBool("Moving"));
    w.Frames(1);
    EXPECT_EQ(w.animator->currentStateName(), "Walk");
    EXPECT_FLOAT_EQ(w.animator->normalizedTime(), 0.0f);  // entered this frame
    w.Frames(15);                                         // a quarter second into the walk: the step's top
    EXPECT_NEAR(w.body.transform().localPosition().y, 0.1f, 1e-4f);
    EXPECT_NEAR(w.head.transform().localEulerAngles().y, 45.0f, 1e-3f);
    w.Frames(10);
    EXPECT_EQ(w.animator->currentStateName(), "Walk");  // stays while the bool holds
    w.animator->SetBool("Moving", false);
    w.Frames(1);
    EXPECT_EQ(w.animator->currentStateName(), "Idle");
    EXPECT_NEAR(w.body.transform().localPosition().y, 0.0f, 1e-6f);  // the idle pose at once
}

TEST(Animator, TriggerTakesOneTransitionAndIsUsedUp) {
    Walker w;
    w.Frames(1);
    w.animator->SetTrigger("TurnRight");
    w.Frames(1);
    EXPECT_EQ(w.animator->currentStateName(), "Turn");
    EXPECT_FALSE(w.animator->GetBool("TurnRight"));
    // The turn plays its 0.5 s once and returns to idle; with the trigger gone
    // the any-state transition does not start it again.
    w.Frames(30);
    EXPECT_EQ(w.animator->currentStateName(), "Idle");
    EXPECT_NEAR(w.root.transform().localEulerAngles().y, 90.0f, 1e-3f);  // the turn's last pose stays
    w.Frames(5);
    EXPECT_EQ(w.animator->currentStateName(), "Idle");
    // A trigger set and reset before the animation step never fires.
    w.animator->SetTrigger("TurnRight");
    w.animator->ResetTrigger("TurnRight");
    w.Frames(1);
    EXPECT_EQ(w.animator->currentStateName(), "Idle");
}

TEST(Animator, ExitTimeLeavesOnTheFrameItIsReached) {
    // A 0.5 s state of 30 frames; the frame on which each exit time is reached.
    struct Case {
        const char* name;
        bool loop;
        const char* exit;
        int leaveFrame;
    };
    const Case cases[] = {
        {"End", false, "1", 30},
        {"Half", false, "0.5", 15},
        {"TwoLoops", true, "2", 60},
        {"LoopHalf", true, "0.5", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clip = std::string("Test.Exit") + c.name;
        const std::string text = "clip " + clip + "\n length 0.5\n loop " + (c.loop ? "true" : "false") +
                                 "\nend\ncontroller " + clip + "\n state A " + clip + "\n state B " + clip +
                                 "\n transition A B exit " + c.exit + "\nend\n";
        ASSERT_TRUE(AnimationLibrary::Shared().LoadText(text, clip + ".anim"));
        World world;
        Animator& animator = world.CreateObject("o").AddComponent<Animator>();
        animator.Controller = clip;
        int left = 0;
        for (int frame = 1; frame <= 90 && !left; ++frame) {
            world.Frame(kFrame);
            if (animator.currentStateName() == "B") left = frame;
        }
        EXPECT_EQ(left, c.leaveFrame);
    }
}

TEST(Animator, PlayStartsAStatePartWayThrough) {
    Walker w;
    w.animator->SetBool("Moving", true);
    ASSERT_TRUE(w.animator->Play("Walk", 0, 0.5f));
    EXPECT_EQ(w.animator->currentStateName(), "Walk");
    w.Frames(1);
    // Half way (0.25 s) plus one frame of the 0.5 s walk.
    EXPECT_NEAR(w.animator->normalizedTime(), 0.5f + (1.0f / 60) / 0.5f, 1e-5f);
    EXPECT_NEAR(w.head.transform().localEulerAngles().y, 90.0f * (0.25f + 1.0f / 60) / 0.5f, 1e-3f);
    // Played into a state whose way out already holds, it leaves on the same frame.
    w.animator->SetBool("Moving", false);
    w.animator->Play("Walk", 0, 0.5f);
    w.Frames(1);
    EXPECT_EQ(w.animator->currentStateName(), "Idle");
}

TEST(Animator, NothingMovesAtTimeScaleZero) {
    Walker w;
    w.animator->SetBool("Moving", true);
    w.animator->Play("Walk");
    w.Frames(6);
    const float before = w.animator->normalizedTime();
    const float headBefore = w.head.transform().localEulerAngles().y;
    Time::SetTimeScale(0.0f);
    w.animator->SetBool("Moving", false);  // would go to idle if the machine ran
    w.Frames(20);
    EXPECT_FLOAT_EQ(w.animator->normalizedTime(), before);
    EXPECT_FLOAT_EQ(w.head.transform().localEulerAngles().y, headBefore);
    EXPECT_EQ(w.animator->currentStateName(), "Walk");
    Time::SetTimeScale(0.5f);
    w.Frames(1);
    EXPECT_EQ(w.animator->currentStateName(), "Idle");  // the first step takes the transition
    w.Frames(5);  // half speed: 5 frames of 1/60 s move the 1 s idle on by 1/24
    EXPECT_NEAR(w.animator->normalizedTime(), 5.0f / 120, 1e-6f);
    Time::SetTimeScale(1.0f);
}

TEST(Animator, SpeedScalesTheClock) {
    Walker w;
    w.animator->SetBool("Moving", true);
    w.animator->Play("Walk");
    w.animator->speed = 2.0f;
    w.Frames(6);  // 0.1 s at double speed
    EXPECT_NEAR(w.animator->normalizedTime(), 0.4f, 1e-5f);
}

TEST(Animator, BadNamesWarnOnceAndChangeNothing) {
    Walker w;
    LogCapture capture;
    w.animator->SetBool("Movin", true);
    w.animator->SetBool("Movin", true);
    w.animator->SetBool("TurnRight", true);  // a trigger, not a bool
    EXPECT_FALSE(w.animator->Play("Fly"));
    EXPECT_FALSE(w.animator->Play("Walk", 1));
    w.Frames(1);
    EXPECT_EQ(w.animator->currentStateName(), "Idle");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 4);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no parameter 'Movin'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "is a trigger, not a bool"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no state 'Fly'"));

    World other;
    Animator& lost = other.CreateObject("lost").AddComponent<Animator>();
    lost.Controller = "Test.NoSuchController";
    other.Frame(kFrame);
    other.Frame(kFrame);
    EXPECT_EQ(lost.currentStateName(), "");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 5);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, "Animator on 'lost': no controller 'Test.NoSuchController'"));
}

TEST(Animator, IntAndFloatParametersCompare) {
    ASSERT_TRUE(AnimationLibrary::Shared().LoadText(
        "controller Test.Numbers\n float Speed 0\n int Phase 1\n state Slow Test.Idle\n state Fast "
        "Test.Idle\n"
        " transition Slow Fast when Speed > 2.5 and Phase == 3\n transition Fast Slow when Speed < 1\nend\n",
        "numbers.anim"));
    World world;
    LogCapture quiet;  // the idle clip's "Body" is not on this object
    Animator& a = world.CreateObject("n").AddComponent<Animator>();
    a.Controller = "Test.Numbers";
    a.SetFloat("Speed", 3.0f);
    world.Frame(kFrame);
    EXPECT_EQ(a.currentStateName(), "Slow");  // Phase is still 1
    a.SetInteger("Phase", 3);
    world.Frame(kFrame);
    EXPECT_EQ(a.currentStateName(), "Fast");
    EXPECT_EQ(a.GetInteger("Phase"), 3);
    a.SetFloat("Speed", 0.5f);
    world.Frame(kFrame);
    EXPECT_EQ(a.currentStateName(), "Slow");
}

}  // namespace
}  // namespace ew
