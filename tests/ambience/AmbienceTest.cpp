// The ambience through the real frame loop: flocks crossing on time and
// never into a blocked way (nor hanging the game when every way is blocked),
// single birds at their own phase and look, drifting objects that turn back
// at their edges, flickering lights, and none of them touching the shared
// random generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ambience/BirdFly.h"
#include "ambience/BirdRandomAnim.h"
#include "ambience/FallingLeaves.h"
#include "ambience/FlyingCam.h"
#include "ambience/LightIntencity.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Model.h"
#include "engine/render/RenderTexture.h"
#include "game/GameComponents.h"
#include "hero/HeroComponents.h"
#include "tests/support/Harness.h"

namespace {

// Turns seconds into Step() counts. Physics runs at 50 steps in the same second, so frame counts
// and physics counts must not be mixed.
constexpr int kFramesPerSecond = 60;

class Ambience : public ::testing::Test {
protected:
    // The clips go into the shared library before a test builds its harness, ready for the birds
    // whose animator states are checked below.
    void SetUp() override { ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/bird.anim"); }
};

// What a flock did when it started a crossing.
struct Crossing {
    std::int64_t frame = 0;
    // `from` is a world position, while `direction` is in the space of the flock's parent; the two
    // can be combined directly only for a flock without a parent.
    ew::Vector3 from{0.0f};
    ew::Vector3 direction{0.0f};
    std::vector<bool> shown;  // per member Bird0 ... Bird5
    std::set<std::string> models;
};

// Has to run right after the step that started the crossing, while the flock is still at its
// starting edge. Hidden members add no model name, so `models` tells what can be seen.
Crossing Observe(ew::test::Harness& h, BirdFly& flock) {
    Crossing c;
    c.frame = h.frame();
    c.from = flock.transform().position();
    c.direction = flock._direction;
    for (ew::Transform* bird : flock.transform().children()) {
        c.shown.push_back(bird->gameObject().activeSelf());
        if (bird->gameObject().activeSelf())
            c.models.insert(bird->gameObject().GetComponent<ew::Model>()->modelName());
    }
    return c;
}

// Steps until the flock has started `count` crossings, recording each.
std::vector<Crossing> Fly(ew::test::Harness& h, BirdFly& flock, int count, int maxFrames) {
    std::vector<Crossing> seen;
    // A crossing that began before this call is recorded too, with the present frame and position.
    if (flock.crossings() > 0) seen.push_back(Observe(h, flock));
    // Gives up when maxFrames runs out, so callers check the size of the result before they use
    // it.
    while (static_cast<int>(seen.size()) < count && maxFrames-- > 0) {
        const int before = flock.crossings();
        h.Step();
        if (flock.crossings() != before) seen.push_back(Observe(h, flock));
    }
    return seen;
}

// Where a crossing passes z = 0.
float XAtMiddle(const Crossing& c) {
    // Solves from + t * direction for z = 0. From x 10, z -20 with direction (-15, 20), t is 1 and
    // the result is -5. direction.z must not be 0.
    return c.from.x + c.direction.x * (0.0f - c.from.z) / c.direction.z;
}

TEST_F(Ambience, FlockCrossesEveryIntervalOfItsSpeedFromTheEdgeOfTheSky) {
    struct Case {
        int speed;
        int seconds;
    };
    // The expected intervals are 160 / Speed in whole seconds: 160 / 8 = 20, 160 / 3 = 53, and a
    // Speed of 0 counts as 1 and gives 160.
    for (const Case t : {Case{8, 20}, Case{3, 53}, Case{0, 160}}) {
        SCOPED_TRACE(t.speed);
        // Begins before the level is loaded, so that a warning given during loading is counted as
        // well.
        ew::LogCapture log;
        ew::test::Harness h(RegisterGameComponents);
        ASSERT_TRUE(h.LoadText("place BirdFlock @flock 0 3 0 Speed=" + std::to_string(t.speed) + "\n"));
        BirdFly* flock = h.Get<BirdFly>("flock");
        ASSERT_TRUE(flock);
        EXPECT_EQ(flock->FlightInterval(), t.seconds);
        // Room for three full intervals and ten spare frames: 3610 frames at Speed 8.
        const std::vector<Crossing> crossings = Fly(h, *flock, 3, 3 * t.seconds * kFramesPerSecond + 10);
        ASSERT_EQ(crossings.size(), 3u);
        // Compared in whole frames with no tolerance: 20 seconds must be exactly 1200 frames.
        for (std::size_t i = 1; i < crossings.size(); ++i)
            EXPECT_EQ(crossings[i].frame - crossings[i - 1].frame, t.seconds * kFramesPerSecond);
        for (const Crossing& c : crossings) {
            EXPECT_EQ(std::abs(c.from.z), BirdFly::SIDE);
            EXPECT_LE(std::abs(c.from.x), BirdFly::HALF_WIDTH);
            EXPECT_FLOAT_EQ(c.from.y, 3.0f) << "the flock keeps its height";
            EXPECT_EQ(c.direction.z, -c.from.z) << "it flies to the other side";
            EXPECT_LE(std::abs(c.direction.x), BirdFly::HALF_WIDTH);
        }
        // The push: one force of direction x Speed, spread over the next step;
        // the flock faces where it flies and holds its speed (no gravity).
        h.Step(2);
        const ew::Vector3 v = flock->GetComponent<ew::Rigidbody>()->velocity;
        // 0.02 is the length of one physics step in seconds, so Speed 8 gives a velocity of 0.16
        // times the direction. The max repeats the rule that a Speed below 1 counts as 1.
        const ew::Vector3 expected = flock->_direction * static_cast<float>(std::max(1, t.speed)) * 0.02f;
        EXPECT_NEAR(v.x, expected.x, 1e-4f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_NEAR(v.z, expected.z, 1e-4f);
        const ew::Vector3 facing = flock->transform().forward();
        // The cross product in the ground plane is near zero when facing and velocity are
        // parallel; the dot product after it rules out flying backwards.
        EXPECT_NEAR(facing.x * v.z - facing.z * v.x, 0.0f, 1e-4f);
        EXPECT_GT(facing.x * v.x + facing.z * v.z, 0.0f);
        EXPECT_EQ(log.Count(ew::LogLevel::Warning), t.speed < 1 ? 1 : 0) << "a Speed below 1 counts as 1";
    }
}

TEST_F(Ambience, FlockCrossesInItsParentsSpace) {
    ew::test::Harness h(RegisterGameComponents);
    // A sky turned a quarter, at half size, far from the origin; walls 16
    // units to either side of its middle lie within 50 units of the world but
    // beyond the 50 units of the crossing's own space (32 of its units away).
    ASSERT_TRUE(h.LoadText(R"(object Sky @sky
    position 100 2 -50
    rotation 0 90 0
    scale 0.5
    place BirdFlock @flock 0 3 0 Speed=80
object East
    position 116 3 -50
    component BoxCollider
        size 1 10 200
object West
    position 84 3 -50
    component BoxCollider
        size 1 10 200
)"));
    BirdFly* flock = h.Get<BirdFly>("flock");
    ew::Transform& sky = h.ById("sky")->transform();
    ASSERT_TRUE(flock);
    // Speed 80 makes the interval 160 / 80 = 2 seconds, so ten crossings fit in 1210 frames.
    const std::vector<Crossing> crossings = Fly(h, *flock, 10, 10 * 2 * kFramesPerSecond + 10);
    ASSERT_EQ(crossings.size(), 10u);
    EXPECT_FALSE(flock->waitingForWay());
    for (const Crossing& c : crossings) {
        // Back into the sky's own space, where the edge limits apply; in world units they are
        // halved and turned.
        const ew::Vector3 local = sky.InverseTransformPoint(c.from);
        EXPECT_NEAR(std::abs(local.z), BirdFly::SIDE, 1e-3f);
        EXPECT_LE(std::abs(local.x), BirdFly::HALF_WIDTH + 1e-3f);
        EXPECT_NEAR(local.y, 3.0f, 1e-4f);
        // The starting edge is 20 units out in the sky's space, which is 10 world units at scale
        // 0.5.
        EXPECT_NEAR(std::abs(c.from.x - 100.0f), 10.0f, 1e-3f)
            << "the sky's z is the world's x, at half size";
    }
    // Two frames last about 33 ms, longer than a physics step of 20 ms, so at least one step has
    // applied the push by now.
    h.Step(2);
    // Transforming the direction as a point and taking the sky's position away again leaves its
    // rotation and scale without the offset, so the expected velocity is half that of an unscaled
    // sky.
    const ew::Vector3 way = sky.TransformPoint(flock->_direction) - sky.position();
    const ew::Vector3 v = flock->GetComponent<ew::Rigidbody>()->velocity;
    EXPECT_NEAR(glm::length(v - way * 80.0f * 0.02f), 0.0f, 1e-3f);
}

TEST_F(Ambience, FlockNeverStartsACrossingWhoseFirstFiftyUnitsAreBlocked) {
    ew::test::Harness h(RegisterGameComponents);
    // A wall over the west half of the middle blocks every crossing that would
    // pass z = 0 at x < 0; walls across the whole sky at z = +-32 lie beyond
    // the first 50 units of every crossing, so they block none.
    ASSERT_TRUE(h.LoadText(R"(place BirdFlock @flock 0 3 0 Speed=80
object West
    position -30 3 0
    component BoxCollider
        size 60 10 1
object FarNorth
    position 0 3 32
    component BoxCollider
        size 200 10 1
object FarSouth
    position 0 3 -32
    component BoxCollider
        size 200 10 1
object Trigger
    position 0 3 -10
    component BoxCollider
        isTrigger true
        size 200 10 1
)"));
    BirdFly* flock = h.Get<BirdFly>("flock");
    ASSERT_TRUE(flock);
    // Many crossings are needed because their paths are random: a few could miss the west wall by
    // luck even if nothing looked out for it.
    const std::vector<Crossing> crossings = Fly(h, *flock, 40, 40 * 2 * kFramesPerSecond + 10);
    ASSERT_EQ(crossings.size(), 40u);
    std::set<float> sides;
    for (const Crossing& c : crossings) {
        // The west wall spans x -60 to 0, so a free path has to pass the middle at 0 or more.
        EXPECT_GE(XAtMiddle(c), 0.0f) << "from x " << c.from.x << " z " << c.from.z;
        sides.insert(c.from.z);
    }
    // The set holds starting z values, which are one edge or the other, so two entries mean that
    // both were used.
    EXPECT_EQ(sides.size(), 2u) << "from both sides";
    // The trigger spans x -100 to 100 at z = -10, across the way from either edge. If it counted
    // as an obstacle, the flock could not find a way at all.
    EXPECT_FALSE(flock->waitingForWay()) << "trigger volumes and far walls are no obstacle";
}

TEST_F(Ambience, FlockWaitsOutABlockedSkyWithOneWarningAndFliesWhenItClears) {
    ew::LogCapture log;
    ew::test::Harness h(RegisterGameComponents);
    ASSERT_TRUE(h.LoadText(R"(place BirdFlock @flock 0 3 0
object Wall @wall
    position 0 3 0
    component BoxCollider
        size 200 10 1
)"));
    BirdFly* flock = h.Get<BirdFly>("flock");
    ASSERT_TRUE(flock);
    // Three flight intervals of a sky where every crossing is blocked: the
    // frames go on, the birds are out of sight and still, one warning.
    h.Step(3 * flock->FlightInterval() * kFramesPerSecond);
    EXPECT_TRUE(flock->waitingForWay());
    // The counter must not move while the flock waits, or Fly() would record crossings that did
    // not take place.
    EXPECT_EQ(flock->crossings(), 0);
    for (ew::Transform* bird : flock->transform().children())
        EXPECT_FALSE(bird->gameObject().activeSelf()) << bird->gameObject().Name();
    EXPECT_EQ(flock->GetComponent<ew::Rigidbody>()->velocity, ew::Vector3(0.0f));
    // Three intervals have gone by, so a warning repeated at each attempt would show up here as
    // more than one.
    EXPECT_EQ(log.Count(ew::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(ew::LogLevel::Warning, "no free crossing"));

    h.world().Destroy(*h.ById("wall"));
    // One interval and a second more leave time for the next attempt, without relying on the exact
    // frame at which the flock looks again.
    ASSERT_TRUE(h.StepUntil([&] { return flock->crossings() == 1; },
                            (flock->FlightInterval() + 1) * kFramesPerSecond));
    EXPECT_FALSE(flock->waitingForWay());
    EXPECT_TRUE(flock->transform().Find("Bird0")->gameObject().activeSelf());
    h.Step(2);
    EXPECT_NE(flock->GetComponent<ew::Rigidbody>()->velocity, ew::Vector3(0.0f));
    // Still the one from before: neither the wall's removal nor the new crossing adds a warning.
    EXPECT_EQ(log.Count(ew::LogLevel::Warning), 1);
}

TEST_F(Ambience, FlockShowsItsLeaderAndAboutHalfTheOthersAllInOneModelFlapping) {
    ew::test::Harness h(RegisterGameComponents);
    ASSERT_TRUE(
        h.LoadText("place BirdFlock @flock 0 3 0 Speed=80 Models=[\"bird-sparrow\", \"bird-finch\", "
                   "\"bird-bunting\"]\n"));
    BirdFly* flock = h.Get<BirdFly>("flock");
    ASSERT_TRUE(flock);
    const std::vector<Crossing> crossings = Fly(h, *flock, 30, 30 * 2 * kFramesPerSecond + 10);
    ASSERT_EQ(crossings.size(), 30u);
    std::vector<int> timesShown(6, 0);
    std::set<std::string> models;
    for (const Crossing& c : crossings) {
        ASSERT_EQ(c.shown.size(), 6u);
        EXPECT_TRUE(c.shown[0]) << "the leader always flies";
        // A bool adds 0 or 1, so this counts the crossings in which the member was visible.
        for (std::size_t i = 0; i < c.shown.size(); ++i)
            timesShown[i] += c.shown[i];
        EXPECT_EQ(c.models.size(), 1u) << "one model for the whole flock";
        models.insert(c.models.begin(), c.models.end());
    }
    EXPECT_EQ(timesShown[0], 30);
    // Shown about half the time, a member is expected near 15 of 30. The limits of 6 to 24 are
    // wide enough for chance, yet catch a member that is nearly always or hardly ever shown.
    for (std::size_t i = 1; i < timesShown.size(); ++i) {
        EXPECT_GT(timesShown[i], 5) << "member " << i;
        EXPECT_LT(timesShown[i], 25) << "member " << i;
    }
    EXPECT_EQ(models, (std::set<std::string>{"bird-sparrow", "bird-finch", "bird-bunting"}));
    // After the last crossing's swap the shown birds flap from their own
    // point of the clip (0.2 .. 1), with their legs tucked away.
    std::set<float> phases;
    for (ew::Transform* bird : flock->transform().children()) {
        // Hidden members are passed over, and so is the leader, whose phase is not held to the
        // range checked here.
        if (!bird->gameObject().activeSelf() || bird->gameObject().Name() == "Bird0") continue;
        ew::Animator* animator = bird->gameObject().GetComponent<ew::Animator>();
        EXPECT_EQ(animator->currentStateName(), "Flying");
        EXPECT_GE(animator->normalizedTime(), 0.2f);
        // The limit lies a little above 1 because the clip has already played on from its starting
        // point when it is read.
        EXPECT_LE(animator->normalizedTime(), 1.05f);
        phases.insert(animator->normalizedTime());
        EXPECT_FALSE(bird->Find("Body/Legs")->gameObject().activeSelf());
    }
    // Two different values are enough to show that the members do not flap in step.
    EXPECT_GT(phases.size(), 1u);
}

TEST_F(Ambience, SingleBirdStartsBirdAnimAtItsOwnPhaseAsOneOfItsModels) {
    ew::test::Harness h(RegisterGameComponents);
    std::string scene;
    // Twelve birds in a row, x 0 to 11, give the random choice of three models enough draws for
    // all of them to turn up.
    for (int i = 0; i < 12; ++i) {
        scene += "place Bird @bird" + std::to_string(i) + " " + std::to_string(i) +
                 " 0.5 0 Models=[\"bird-sparrow\", \"bird-pigeon\", \"bird-bunting\"]\n";
    }
    ASSERT_TRUE(h.LoadText(scene));
    h.Step();
    std::set<float> phases;
    std::set<std::string> models;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ew::GameObject* bird = h.ById("bird" + std::to_string(i));
        ASSERT_TRUE(bird);
        const float phase = bird->GetComponent<BirdRandomAnim>()->startTime();
        EXPECT_GE(phase, 0.0f);
        EXPECT_LE(phase, 1.0f);
        phases.insert(phase);
        ew::Animator* animator = bird->GetComponent<ew::Animator>();
        EXPECT_EQ(animator->currentStateName(), "BirdAnim");
        // One frame has played since the start, converted to a share of the clip: with a 2 second
        // clip, a phase of 0.5 would read about 0.5083.
        EXPECT_NEAR(animator->normalizedTime(), phase + 1.0f / 60.0f / animator->currentClipLength(), 1e-4f);
        models.insert(bird->GetComponent<ew::Model>()->modelName());
        // The clip moves the parts of the model it was given: perched, legs out.
        ew::Transform* legs = bird->transform().Find("Body/Legs");
        ASSERT_TRUE(legs);
        EXPECT_TRUE(legs->gameObject().activeSelf());
    }
    EXPECT_EQ(phases.size(), 12u);
    EXPECT_EQ(models, (std::set<std::string>{"bird-sparrow", "bird-pigeon", "bird-bunting"}));
}

TEST_F(Ambience, DrifterTurnsBackAtItsEdgesAndWandersNoFurther) {
    struct Case {
        ew::Vector3 start;
        // Drift per physics step, not per frame. A 0 means that the axis is not checked.
        float dx, dy;  // the first segment's drift, 0 where its sign is random
    };
    // The cases start near one edge each, right, left, top and bottom, where the first drift must
    // point inwards.
    for (const Case t : {Case{{0.7f, 0.0f, 0.0f}, -0.001f, 0.0f}, Case{{-0.7f, 0.2f, 0.0f}, 0.001f, 0.0f},
                         Case{{0.1f, 0.5f, 0.0f}, 0.0f, -0.001f}, Case{{0.0f, -0.5f, 0.3f}, 0.0f, 0.001f}}) {
        SCOPED_TRACE(t.start.x);
        ew::test::Harness h(RegisterGameComponents);
        ASSERT_TRUE(h.LoadText("object Rig\n    position 4 2 1\n    object Drifter @d\n        position " +
                               std::to_string(t.start.x) + " " + std::to_string(t.start.y) + " " +
                               std::to_string(t.start.z) + "\n        component FlyingCam\n"));
        FlyingCam* drifter = h.Get<FlyingCam>("d");
        ASSERT_TRUE(drifter);
        h.Step(kFramesPerSecond);  // 50 physics steps
        const ew::Vector3 at = drifter->transform().localPosition();
        if (t.dx != 0.0f) {
            // From 0.7 at -0.001 per step, 50 steps lead to 0.65.
            EXPECT_NEAR(at.x, t.start.x + 50 * t.dx, 1e-4f);
        }
        if (t.dy != 0.0f) {
            EXPECT_NEAR(at.y, t.start.y + 50 * t.dy, 1e-4f);
        }
        EXPECT_EQ(at.z, t.start.z);
        // Enabled again: one drift still, not two.
        drifter->SetEnabled(false);
        drifter->SetEnabled(true);
        h.Step(kFramesPerSecond);
        const ew::Vector3 later = drifter->transform().localPosition();
        // One second covers 48 to 50 steps of 0.001 within this tolerance. If enabling again had
        // started a second drift beside the first, the way would be about twice as long.
        EXPECT_NEAR(std::abs(later.x - at.x), 0.049f, 0.0015f);
        // Ten minutes of wandering stay within one segment's way of the square.
        float widest = 0.0f;
        for (int frame = 0; frame < 10 * 60 * kFramesPerSecond; ++frame) {
            h.Step();
            const ew::Vector3 p = drifter->transform().localPosition();
            widest = std::max({widest, std::abs(p.x), std::abs(p.y)});
        }
        // At 0.05 units a second, a segment of 4 seconds can carry the drifter 0.2 past the bound,
        // and 0.002 is two steps of slack. The start counts as well, since it may lie further out
        // than that.
        EXPECT_LE(widest, std::max(std::abs(t.start.x), FlyingCam::BOUND + 4.0f * 0.05f + 0.002f));
        EXPECT_GT(widest, 0.3f) << "it does wander";
    }
}

TEST_F(Ambience, LightFlickersWithinItsBoundsEveryTenthOfASecond) {
    struct Case {
        float min, max;
    };
    // The second case has its limits the wrong way round, and the range must still stay between 1
    // and 3.
    for (const Case t : {Case{2.2f, 2.8f}, Case{3.0f, 1.0f}}) {
        SCOPED_TRACE(t.min);
        ew::test::Harness h(RegisterGameComponents);
        ASSERT_TRUE(h.LoadText(
            "object Lamp @lamp\n    component Light\n        Range 5\n    component LightIntencity\n"
            "        MinRange " +
            std::to_string(t.min) + "\n        MaxRange " + std::to_string(t.max) + "\n"));
        ew::Light* light = h.Get<ew::Light>("lamp");
        ASSERT_TRUE(light);
        // Sorted here so that both cases are held to the same check.
        const float low = std::min(t.min, t.max), high = std::max(t.min, t.max);
        std::vector<std::int64_t> changes;
        float last = light->range;
        for (int frame = 0; frame < 3 * kFramesPerSecond; ++frame) {
            h.Step();
            EXPECT_GE(light->range, low);
            EXPECT_LE(light->range, high);
            if (light->range != last) changes.push_back(h.frame());
            last = light->range;
        }
        // Three seconds hold 30 tenths; one fewer is accepted because the first change need not
        // fall on the first tenth.
        ASSERT_GE(changes.size(), 29u);
        // A tenth of a second is exactly 6 frames, so a skipped or doubled flicker fails here.
        for (std::size_t i = 1; i < changes.size(); ++i)
            EXPECT_EQ(changes[i] - changes[i - 1], kFramesPerSecond / 10);
        // Switched off and on again, it goes on flickering.
        h.ById("lamp")->SetActive(false);
        h.Step(30);
        h.ById("lamp")->SetActive(true);
        // Read again after the lamp is back on, so that only a change made from now on counts.
        last = light->range;
        // Twelve frames are two flicker periods, enough for at least one new value.
        h.Step(12);
        EXPECT_NE(light->range, last);
    }
}

TEST_F(Ambience, LeavesFallThroughTheirBoxAndComeBackAtTheTopAsAmbientMotion) {
    ew::test::Harness h(RegisterGameComponents);
    // Seeded before the level loads, so that a draw made during loading would also be noticed at
    // the end.
    ew::Random::InitState(7);
    ew::LogCapture log;
    ASSERT_TRUE(
        h.LoadText("object Air from ambience/ForestAir\n    position 3 0 2\n"
                   "object Bare @bare\n    component FallingLeaves\n"));
    FallingLeaves* leaves = h.world().Find("Leaves")->GetComponent<FallingLeaves>();
    ASSERT_TRUE(leaves);
    const ew::Vector3 box = leaves->HalfBox();
    ew::Transform& first = *leaves->transform().GetChild(0);
    // Taken before the leaves move, to be compared with the stamp after a minute of falling.
    const auto solid = first.solidStamp();
    const float startY = first.localPosition().y;
    h.Step(30);
    EXPECT_LT(first.localPosition().y, startY) << "it falls";
    EXPECT_TRUE(log.Contains(ew::LogLevel::Warning, "no leaves")) << "the object without children";
    // A minute of leaves: each stays in its box (plus its swing), they come
    // in again at the top, and none of it is a solid change.
    for (int frame = 0; frame < 60 * kFramesPerSecond; ++frame) {
        h.Step();
        for (int i = 0; i < leaves->leafCount(); ++i) {
            const ew::Vector3 p = leaves->transform().GetChild(i)->localPosition();
            // The swing widens the box in x and z only; in height a leaf gets just 0.02 of slack.
            ASSERT_LE(std::abs(p.x), box.x + leaves->Sway + 1e-3f);
            ASSERT_LE(std::abs(p.y), box.y + 0.02f);
            ASSERT_LE(std::abs(p.z), box.z + leaves->Sway + 1e-3f);
        }
    }
    // The count is for all leaves together, so this asks for one return per leaf on average in the
    // minute.
    EXPECT_GE(leaves->returns(), leaves->leafCount()) << "each leaf comes round about every ten seconds";
    EXPECT_EQ(first.solidStamp(), solid) << "ambient motion only";
    // With the same seed, the first draw after it must match. Had the leaves drawn even one
    // number, `next` would be a later value of the sequence.
    const std::uint32_t next = ew::Random::NextUInt();
    ew::Random::InitState(7);
    EXPECT_EQ(next, ew::Random::NextUInt()) << "the shared generator untouched";
}

TEST_F(Ambience, LeavesTheSharedGeneratorAloneAndRepeatsItselfExactly) {
    const char* scene = R"(place BirdFlock @flock 0 3 0 Speed=80
place BirdFlock @other 0 4 0 Speed=80
place Bird @bird 1 0.5 1
place LanternPost @lamp 2 0.5 2
place DriftingCloud @cloud 3 4 5
)";
    // Each run builds a new harness from the same seed and returns the shared generator's next
    // number, which shows whether anything has drawn from it.
    const auto run = [&](std::vector<Crossing>& crossings, std::vector<Crossing>& others) {
        ew::test::Harness h(RegisterGameComponents);
        ew::Random::InitState(99);
        EXPECT_TRUE(h.LoadText(scene));
        BirdFly* flock = h.Get<BirdFly>("flock");
        BirdFly* other = h.Get<BirdFly>("other");
        EXPECT_TRUE(flock && other);
        // ASSERT_TRUE cannot be used in a lambda that returns a value, so a missing flock is
        // reported above and the run ends here, before the pointers are used.
        if (!flock || !other) return 0u;
        crossings = Fly(h, *flock, 5, 5 * 2 * kFramesPerSecond + 10);
        others = {Observe(h, *other)};
        return ew::Random::NextUInt();
    };
    std::vector<Crossing> first, firstOther, second, secondOther;
    const std::uint32_t after = run(first, firstOther);
    run(second, secondOther);
    ew::Random::InitState(99);
    EXPECT_EQ(after, ew::Random::NextUInt())
        << "ten seconds of ambience drew nothing from the shared generator";
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), 5u);
    // Compared without a tolerance, since a repeated run has to give the very same numbers.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].from, second[i].from);
        EXPECT_EQ(first[i].direction, second[i].direction);
        EXPECT_EQ(first[i].shown, second[i].shown);
    }
    EXPECT_NE(first.back().from, firstOther.back().from) << "two flocks of a scene fly their own ways";
}

}  // namespace

namespace {

// Whole levels also hold the hero, so its components are needed beside those the other tests use.
void RegisterLevelComponents(ew::ComponentRegistry& registry) {
    RegisterGameComponents(registry);
    RegisterHeroComponents(registry);
}

// Every world-1 level's flock crosses where the opening view sees it (the
// camera at the raccoon's start, facing as a level opens), and always
// beyond the board: while in view, never nearer the camera than the
// board's farthest cell, so it never hides a cell or the raccoon.
TEST_F(Ambience, ForestFlocksCrossTheOpeningViewBeyondEveryWorldOneBoard) {
    for (int level = 1; level <= 20; ++level) {
        const std::string name = "Level-1-" + std::to_string(level);
        SCOPED_TRACE(name);
        ew::test::Harness h(RegisterLevelComponents);
        ew::GameObject& eye = h.world().CreateObject("Camera");
        auto& camera = eye.AddComponent<ew::Camera>();
        // Gives the camera a fixed 1280 by 720 picture, so that the screen points below are in
        // pixels of that size.
        camera.targetTexture = std::make_shared<ew::RenderTexture>(1280, 720, 0);
        camera.fieldOfView = 25.0f;
        ASSERT_TRUE(h.LoadFile("assets/levels/" + name + ".level"));
        ew::GameObject* hero = h.Find("Hero");
        ASSERT_TRUE(hero);
        eye.transform().SetPosition(hero->transform().position() + ew::Vector3(-7.0f, 4.3f, -4.0f));
        eye.transform().SetEulerAngles(ew::Vector3(25.0f, 60.255f, 0.0f));
        std::vector<BirdFly*> flocks = h.world().FindObjectsOfType<BirdFly>();
        // The loop below reads flocks[0] alone, so a second flock in a level would go unchecked.
        ASSERT_EQ(flocks.size(), 1u);
        float farthestCell = 0.0f;
        // The z of a screen point serves as the distance from the camera, and the largest one
        // marks the far end of the board.
        for (ew::GameObject* cell : h.world().FindGameObjectsWithTag("Ground"))
            farthestCell = std::max(farthestCell, camera.WorldToScreenPoint(cell->transform().position()).z);
        int framesSeen = 0;
        float nearest = 1e9f;
        for (int frame = 0; frame < 20 * kFramesPerSecond; ++frame) {
            h.Step();
            const ew::Vector3 at = camera.WorldToScreenPoint(flocks[0]->transform().position());
            // Frames with the flock outside the picture are left out: there it may come nearer
            // than the board without hiding anything.
            if (at.x < 0.0f || at.x > 1280.0f || at.y < 0.0f || at.y > 720.0f) continue;
            ++framesSeen;
            nearest = std::min(nearest, at.z);
        }
        // More than 120 frames in view. This also gives the next check its meaning: with none,
        // `nearest` would stay at 1e9 and pass.
        EXPECT_GT(framesSeen, 2 * kFramesPerSecond) << "seen for a while on its first crossing";
        EXPECT_GT(nearest, farthestCell) << "always beyond the board";
    }
}

}  // namespace
