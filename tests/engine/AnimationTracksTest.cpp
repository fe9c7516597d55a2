// Clips moving the named parts of a model through the real frame loop, and the
// single-clip Animation that gates use for "Open" and "Close".
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace ew {
namespace {

constexpr double kFrame = 1.0 / 60;

// The static local runs the load on the first call only and keeps its result, so each test can
// call this without registering the clips again.
void LoadTrackClips() {
    static const bool loaded = AnimationLibrary::Shared().LoadText(R"(
clip Test.Tracks.Fade
  length 1
  track Body position
    key 0 0 0 0
    key 1 0 2 0
  track Body/Head rotation
    key 0 0 0 0
    key 1 0 90 0
  track Body float _Dissitive
    key 0 0
    key 1 1
  track Body color _EmissionColor 1
    key 0 0 0 0
    key 1 1 0.5 0 0.5
  track Body/Lantern active
    key 0   true
    key 0.5 false
  track Tail scale
    key 0 1 1 1
    key 1 3 3 3
end
controller Test.Tracks
  state Fade Test.Tracks.Fade
end
clip Test.Gate.Open
  length 0.5
  track Bars position
    key 0   0 1 0
    key 0.5 0 0 0
end
clip Test.Gate.Close
  length 0.25
  track Bars position
    key 0    0 0 0
    key 0.25 0 1 0
end
)",
                                                                   "tracks.anim");
    // ASSERT_TRUE returns from this helper alone: after a failed load the calling test is marked
    // failed but still runs on.
    ASSERT_TRUE(loaded);
}

// A model: root, Body (with a renderer of two materials), Body/Head, Body/Lantern.
struct Model {
    // Members are initialised in this order, and the references below depend on it: the world
    // makes the objects, and a child needs its parent's transform.
    World world;
    GameObject& root = world.CreateObject("Raccoon");
    GameObject& body = world.CreateObject("Body", &root.transform());
    GameObject& head = world.CreateObject("Head", &body.transform());
    GameObject& lantern = world.CreateObject("Lantern", &body.transform());
    Renderer& renderer = body.AddComponent<Renderer>();

    Model() {
        LoadTrackClips();
        // Two materials, so that the colour track for slot 1 has a target and slot 0 can show that
        // it was passed over.
        renderer.SetMaterials({Material(), Material()});
    }
};

TEST(AnimationTracks, MoveNamedPartsAndMaterialValues) {
    Model m;
    LogCapture capture;
    m.root.AddComponent<Animator>().Controller = "Test.Tracks";
    // 30 frames of 1/60 s are 0.5 s, half of the 1 s clip, so the expected values are midpoints: 2
    // / 2 = 1 for the height, 90 / 2 = 45 for the yaw.
    for (int i = 0; i < 30; ++i)
        m.world.Frame(kFrame);
    EXPECT_NEAR(m.body.transform().localPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(m.head.transform().localEulerAngles().y, 45.0f, 1e-2f);
    EXPECT_NEAR(m.renderer.material(0).GetFloat("_Dissitive"), 0.5f, 1e-4f);
    // The first colour key gives no alpha and counts as opaque: half way from 1 to 0.5 is 0.75.
    EXPECT_EQ(m.renderer.material(1).GetColor("_EmissionColor"), Color(0.5f, 0.25f, 0.0f, 0.75f));
    EXPECT_FALSE(m.renderer.material(0).HasColor("_EmissionColor"));
    EXPECT_FALSE(m.lantern.activeSelf());  // its key at 0.5 s steps, no blending
    // With these 40 frames the clock has run 70 / 60 = 1.17 s, past the clip's length of 1 s.
    for (int i = 0; i < 40; ++i)
        m.world.Frame(kFrame);
    EXPECT_NEAR(m.body.transform().localPosition().y, 2.0f, 1e-6f);  // holds the end pose
    EXPECT_NEAR(m.renderer.material(0).GetFloat("_Dissitive"), 1.0f, 1e-6f);
    // The clip's "Tail" is not part of this model: one warning, the rest animates.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                                 "Animator on 'Raccoon': clip 'Test.Tracks.Fade' has no part 'Tail'"));
}

TEST(AnimationTracks, PartsAreFoundAgainWhenTheModelChanges) {
    Model m;
    LogCapture capture;
    m.root.AddComponent<Animator>().Controller = "Test.Tracks";
    m.world.Frame(kFrame);
    // A tail grown later is animated from the next frame on.
    GameObject& tail = m.world.CreateObject("Tail", &m.root.transform());
    // One frame has run already, so 29 more make 0.5 s. The new tail joins at the clip's running
    // time, not at its start: 1 + 2 * 0.5 = 2.
    for (int i = 0; i < 29; ++i)
        m.world.Frame(kFrame);
    EXPECT_NEAR(tail.transform().localScale().x, 2.0f, 1e-4f);
    // A head rebuilt under the same name takes over from the destroyed one.
    m.world.Destroy(m.head);
    GameObject& newHead = m.world.CreateObject("Head", &m.body.transform());
    // 36 frames in all are 0.6 s, and 90 * 0.6 = 54 degrees.
    for (int i = 0; i < 6; ++i)
        m.world.Frame(kFrame);
    EXPECT_NEAR(newHead.transform().localEulerAngles().y, 54.0f, 1e-2f);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);  // the tail, while it was missing
}

TEST(AnimationTracks, CopiesOfATemplateAnimateTheirOwnParts) {
    LoadTrackClips();
    World assets(World::Kind::Assets);
    GameObject& prefab = assets.CreateObject("Raccoon");
    assets.CreateObject("Body", &prefab.transform()).AddComponent<Renderer>();
    prefab.AddComponent<Animator>().Controller = "Test.Tracks";

    World world;
    LogCapture quiet;  // the template has no head, lantern or tail
    GameObject& a = world.Instantiate(prefab);
    world.Frame(kFrame);
    world.Frame(kFrame);
    GameObject& b = world.Instantiate(prefab);
    // After this a has 12 frames behind it and b has 10, so at 2 units a second they stand at 0.4
    // and 0.333: each copy keeps a clock of its own.
    for (int i = 0; i < 10; ++i)
        world.Frame(kFrame);
    EXPECT_NEAR(a.transform().Find("Body")->localPosition().y, 2.0f * 12 / 60, 1e-4f);
    EXPECT_NEAR(b.transform().Find("Body")->localPosition().y, 2.0f * 10 / 60, 1e-4f);
    EXPECT_EQ(prefab.transform().Find("Body")->localPosition().y, 0.0f);
}

TEST(AnimationTracks, GateOpenRunsItsLengthAndReportsPlayingUntilTheEnd) {
    LoadTrackClips();
    World world;
    GameObject& gate = world.CreateObject("EntryGate");
    GameObject& bars = world.CreateObject("Bars", &gate.transform());
    Animation& animation = gate.AddComponent<Animation>();
    // Each entry is name=clip; Play, IsPlaying and ClipLength take the name on the left.
    animation.Clips = {"Open=Test.Gate.Open", "Close=Test.Gate.Close"};
    EXPECT_FLOAT_EQ(animation.ClipLength("Open"), 0.5f);
    EXPECT_FLOAT_EQ(animation.ClipLength("Close"), 0.25f);
    EXPECT_FALSE(animation.isPlaying());

    ASSERT_TRUE(animation.Play("Open"));
    // Ends after frame 29, at 0.483 s, one frame short of the clip's 0.5 s.
    for (int frame = 1; frame < 30; ++frame) {
        world.Frame(kFrame);
        ASSERT_TRUE(animation.IsPlaying("Open")) << "frame " << frame;
    }
    EXPECT_FALSE(animation.IsPlaying("Close"));
    world.Frame(kFrame);  // the 30th frame reaches 0.5 s
    EXPECT_FALSE(animation.isPlaying());
    // The frame that ends the clip still writes its last pose, here the bars at 0.
    EXPECT_NEAR(bars.transform().localPosition().y, 0.0f, 1e-6f);
    // Stopped, it leaves the bars alone.
    bars.transform().SetLocalPosition(Vector3(0, 0.3f, 0));
    world.Frame(kFrame);
    EXPECT_FLOAT_EQ(bars.transform().localPosition().y, 0.3f);

    // Close half way, then stopped: the pose stays where it was.
    animation.Play("Close");
    // Eight frames are 0.133 s of the 0.25 s clip, so the bars stand at 0.533. The track sets the
    // height outright, so the 0.3 set by hand leaves no trace.
    for (int i = 0; i < 8; ++i)
        world.Frame(kFrame);
    animation.Stop();
    world.Frame(kFrame);
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_NEAR(bars.transform().localPosition().y, 8.0f / 60 / 0.25f, 1e-4f);

    LogCapture capture;
    EXPECT_FALSE(animation.Play("Opn"));
    EXPECT_FALSE(animation.Play("Opn"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Animation on 'EntryGate': no clip named 'Opn'"));
}

TEST(AnimationTracks, PlayAutomaticallyStartsTheFirstClip) {
    LoadTrackClips();
    World world;
    GameObject& gate = world.CreateObject("Gate");
    GameObject& bars = world.CreateObject("Bars", &gate.transform());
    Animation& animation = gate.AddComponent<Animation>();
    // An entry without an equals sign is played under the clip's own name.
    animation.Clips = {"Test.Gate.Close"};
    animation.PlayAutomatically = true;
    world.Frame(kFrame);
    EXPECT_TRUE(animation.IsPlaying("Test.Gate.Close"));
    // The first frame both starts the clip and moves it on by 1/60 s: (1/60) / 0.25 = 4/60.
    EXPECT_NEAR(bars.transform().localPosition().y, 4.0f / 60, 1e-5f);
}

}  // namespace
}  // namespace ew
