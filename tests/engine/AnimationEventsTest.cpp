// Animation events through the real frame loop: called at their clip times,
// in order, once per pass of a looping clip, on the behaviours that listed
// them; an event nobody answers warns once.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace ew {
namespace {

constexpr double kFrame = 1.0 / 60;

// Writes down which event came on which frame.
class Listener : public Behaviour, public AnimationEventTarget {
public:
    std::vector<std::pair<std::string, std::int64_t>> heard;
    void DescribeAnimationEvents(AnimationEventTable& t) override {
        t.Add("Start", [this] { Note("Start"); });
        t.Add("Steps", [this] { Note("Steps"); });
        t.Add("Land", [this] { Note("Land"); });
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, frame] : heard)
            names.push_back(name);
        return names;
    }

private:
    void Note(const char* name) { heard.emplace_back(name, Time::frameCount()); }
};

// Only answers "Steps": both behaviours hear it.
class Footsteps : public Behaviour, public AnimationEventTarget {
public:
    int steps = 0;
    void DescribeAnimationEvents(AnimationEventTable& t) override {
        t.Add("Steps", [this] { ++steps; });
    }
};

void LoadEventClips() {
    static const bool loaded = AnimationLibrary::Shared().LoadText(R"(
clip Test.Events.Run
  length 0.5
  loop true
  event 0.375 Land
  event 0     Start
  event 0.125 Steps
end
clip Test.Events.Once
  length 0.5
  event 0.25 Steps
  event 0.5  Land
  event 0.25 Nobody
end
controller Test.Events
  bool Once
  state Run Test.Events.Run
  state Once Test.Events.Once
  transition Run Once when Once
end
)",
                                                                   "events.anim");
    ASSERT_TRUE(loaded);
}

TEST(AnimationEvents, FireAtTheirTimesInOrderOncePerLoop) {
    LoadEventClips();
    World world;
    GameObject& fox = world.CreateObject("fox");
    Listener& listener = fox.AddComponent<Listener>();
    Footsteps& feet = fox.AddComponent<Footsteps>();
    fox.AddComponent<Animator>().Controller = "Test.Events";
    for (int i = 0; i < 60; ++i)
        world.Frame(kFrame);
    // Events at 0, 0.125 and 0.375 s of a 0.5 s loop, over 1 s of 60 frames:
    // the start event comes on entering the state and again each time a pass
    // ends, including the 60th frame's pass end at exactly 1 s.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"Start", 1}, {"Steps", 8}, {"Land", 23}, {"Start", 30}, {"Steps", 38}, {"Land", 53}, {"Start", 60}};
    EXPECT_EQ(listener.heard, expected);
    EXPECT_EQ(feet.steps, 2);
}

TEST(AnimationEvents, ALongFrameSendsEveryEventItPassesInOrder) {
    LoadEventClips();
    World world;
    GameObject& fox = world.CreateObject("fox");
    Listener& listener = fox.AddComponent<Listener>();
    fox.AddComponent<Animator>().Controller = "Test.Events";
    world.Frame(0.33);  // under the frame loop's longest frame: 0 ... 0.33 s of the loop
    world.Frame(0.33);  // 0.33 ... 0.66 s: Land, then the next pass's Start and Steps
    EXPECT_EQ(listener.Names(), (std::vector<std::string>{"Start", "Steps", "Land", "Start", "Steps"}));
}

TEST(AnimationEvents, UnansweredEventWarnsOnceNamingClipAndEvent) {
    LoadEventClips();
    World world;
    GameObject& fox = world.CreateObject("fox");
    Listener& listener = fox.AddComponent<Listener>();
    Animator& animator = fox.AddComponent<Animator>();
    animator.Controller = "Test.Events";
    LogCapture capture;
    for (int round = 0; round < 2; ++round) {
        animator.Play("Once");
        for (int i = 0; i < 40; ++i)
            world.Frame(kFrame);
    }
    EXPECT_EQ(listener.Names(), (std::vector<std::string>{"Steps", "Land", "Steps", "Land"}));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains(
        LogLevel::Warning,
        "Animator on 'fox': no behaviour answers event 'Nobody' of clip 'Test.Events.Once'"));
}

// Stops its own animation from an event: the rest of that frame's events are not sent.
class Stopper : public Behaviour, public AnimationEventTarget {
public:
    int calls = 0;
    void DescribeAnimationEvents(AnimationEventTable& t) override {
        t.Add("Start", [this] {
            ++calls;
            gameObject().SetActive(false);
        });
        t.Add("Steps", [this] { ++calls; });
    }
};

TEST(AnimationEvents, HandlerThatDeactivatesTheObjectEndsTheEvents) {
    LoadEventClips();
    World world;
    GameObject& fox = world.CreateObject("fox");
    Stopper& stopper = fox.AddComponent<Stopper>();
    fox.AddComponent<Animator>().Controller = "Test.Events";
    world.Frame(0.3);  // would send Start and Steps
    world.Frame(kFrame);
    EXPECT_EQ(stopper.calls, 1);
}

}  // namespace
}  // namespace ew
