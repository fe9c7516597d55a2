// Crossfades of the animator through the real frame loop: a transition with a
// duration blends the two states' poses (the state left playing on beneath),
// a track the state left lacks blends from where the part stood, a blend cut
// short by another transition starts from the pose of that moment, and the
// new state's clock, exit times and events run exactly as without a blend.
#include <gtest/gtest.h>

#include "engine/anim/AnimationEventTable.h"
#include "engine/anim/AnimationEventTarget.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace ew {
namespace {

constexpr double kFrame = 1.0 / 60;

// Rise climbs one unit a second and turns the head; Stand holds the body at 2
// and leaves the head alone; Hop (0.5 s, once) calls Land at its middle and
// then goes back to Stand. Every switch blends over 0.5 s.
constexpr const char* kFades = R"(
clip Fade.Rise
  length 10
  track Body position
    key 0  0 0 0
    key 10 0 10 0
  track Body/Head rotation
    key 0 0 0 0
end
clip Fade.Stand
  length 1
  loop true
  track Body position
    key 0 0 2 0
end
clip Fade.Turned
  length 1
  loop true
  track Body position
    key 0 0 2 0
  track Body/Head rotation
    key 0 0 90 0
end
clip Fade.Hop
  length 0.5
  track Body position
    key 0 0 4 0
  event 0.25 Land
end
controller Fade.Walker
  bool Stand
  bool Turned
  trigger Hop
  state Rise Fade.Rise
  state Stand Fade.Stand
  state Turned Fade.Turned
  state Hop Fade.Hop
  transition any Hop when Hop duration 0.5
  transition Rise Stand when Stand duration 0.5
  transition Rise Turned when Turned duration 0.5
  transition Stand Turned when Turned duration 0.5
  transition Hop Stand exit 1 duration 0.5
end
)";

struct Lands : Behaviour, AnimationEventTarget {
    int count = 0;
    void DescribeAnimationEvents(AnimationEventTable& table) override {
        table.Add("Land", [this] { ++count; });
    }
};

struct Walker {
    World world;
    GameObject& root = world.CreateObject("Walker");
    GameObject& body = world.CreateObject("Body", &root.transform());
    GameObject& head = world.CreateObject("Head", &body.transform());
    Animator* animator = nullptr;
    Lands* lands = nullptr;

    Walker() {
        static const bool loaded = AnimationLibrary::Shared().LoadText(kFades, "fades.anim");
        EXPECT_TRUE(loaded);
        lands = &root.AddComponent<Lands>();
        animator = &root.AddComponent<Animator>();
        animator->Controller = "Fade.Walker";
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }
    float BodyY() const { return body.transform().localPosition().y; }
    float HeadYaw() const { return head.transform().localEulerAngles().y; }
};

TEST(AnimatorCrossfade, HalfwayThroughABlendThePoseIsBetweenTheTwoClips) {
    Walker w;
    w.Frames(60);  // one second into the rise: the body at 1
    EXPECT_NEAR(w.BodyY(), 1.0f, 1e-3f);
    w.animator->SetBool("Stand", true);
    w.Frames(1);  // switched on this frame, the pose still the rise's
    EXPECT_EQ(w.animator->currentStateName(), "Stand");
    EXPECT_TRUE(w.animator->IsInTransition());
    EXPECT_NEAR(w.BodyY(), 61.0f / 60.0f, 1e-3f);
    // A quarter second later: the rise has gone on to 1.27, the stand is at 2,
    // and half of each shows.
    w.Frames(15);
    const float rise = 76.0f / 60.0f;
    EXPECT_NEAR(w.animator->transitionWeight(), 0.5f, 1e-4f);
    EXPECT_NEAR(w.BodyY(), 0.5f * rise + 0.5f * 2.0f, 1e-3f);
    EXPECT_GT(w.BodyY(), rise);
    EXPECT_LT(w.BodyY(), 2.0f);
    w.Frames(15);  // the blend is over: the stand's pose alone
    EXPECT_FALSE(w.animator->IsInTransition());
    EXPECT_NEAR(w.BodyY(), 2.0f, 1e-5f);
}

TEST(AnimatorCrossfade, RotationsBlendTheShortWayAndMissingTracksFromThePartsPose) {
    Walker w;
    w.head.transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    w.Frames(10);
    w.animator->SetBool("Stand", true);
    w.Frames(31);  // Stand has no head track: the head stays as the rise left it
    EXPECT_NEAR(w.HeadYaw(), 0.0f, 1e-3f);
    w.animator->SetBool("Turned", true);
    w.Frames(16);  // 15 frames into the half-second blend toward a 90 degree head turn
    EXPECT_NEAR(w.HeadYaw(), 45.0f, 0.5f);
    w.Frames(30);
    EXPECT_NEAR(w.HeadYaw(), 90.0f, 1e-3f);
}

TEST(AnimatorCrossfade, ABlendCutShortStartsFromThePoseOfThatMoment) {
    Walker w;
    w.Frames(60);
    w.animator->SetBool("Stand", true);
    w.Frames(16);
    const float before = w.BodyY();
    w.animator->SetTrigger("Hop");
    w.Frames(1);  // the hop takes over mid-blend; the body moves on by a frame's worth, no jump
    EXPECT_EQ(w.animator->currentStateName(), "Hop");
    const float cut = w.BodyY();
    EXPECT_NEAR(cut, before, 0.05f);
    w.Frames(15);  // halfway from that pose to the hop's 4
    EXPECT_NEAR(w.BodyY(), 0.5f * cut + 0.5f * 4.0f, 1e-3f);
}

TEST(AnimatorCrossfade, TheNewStatesClockExitsAndEventsAreThoseOfAnInstantSwitch) {
    Walker w;
    w.Frames(5);
    w.animator->SetTrigger("Hop");
    w.Frames(1);
    EXPECT_EQ(w.animator->currentStateName(), "Hop");
    EXPECT_FLOAT_EQ(w.animator->normalizedTime(), 0.0f);
    w.Frames(14);
    EXPECT_EQ(w.lands->count, 0);
    w.Frames(1);  // 0.25 s into the hop, mid-blend: its event comes on time
    EXPECT_EQ(w.lands->count, 1);
    w.Frames(14);
    EXPECT_EQ(w.animator->currentStateName(), "Hop");
    w.Frames(1);  // its end, as without a blend; the rise's events never fire
    EXPECT_EQ(w.animator->currentStateName(), "Stand");
    EXPECT_EQ(w.lands->count, 1);
}

TEST(AnimatorCrossfade, PlaySwitchesAtOnce) {
    Walker w;
    w.Frames(60);
    w.animator->SetBool("Stand", true);
    w.Frames(5);
    ASSERT_TRUE(w.animator->IsInTransition());
    w.animator->Play("Hop");
    w.Frames(1);
    EXPECT_FALSE(w.animator->IsInTransition());
    EXPECT_NEAR(w.BodyY(), 4.0f, 1e-5f);
}

}  // namespace
}  // namespace ew
