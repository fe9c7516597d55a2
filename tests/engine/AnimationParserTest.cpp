// The .anim text format: a good file read back in full, every kind of mistake
// reported as "file:line: problem", and the library sharing what it loaded.
#include <gtest/gtest.h>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationParser.h"
#include "engine/core/Log.h"

namespace ew {
namespace {

// One text holds a clip and a controller, with optional values both given and left out, and the
// checks compare the parsed result with it. List sizes are checked with ASSERT, since a failure
// there leaves the test before a later line indexes past the end.
TEST(AnimationParser, ReadsClipsAndControllers) {
    const AnimationFile file = AnimationParser::Parse(R"(# a hero
clip Hero.Walk
  length 0.8
  loop
  track "Left Leg" rotation   # quoted names may hold spaces
    key 0   -20 0 0
    key 0.8  20 0 0
  track Body color _Color 2
    key 0 1 0 0
  track . active
    key 0 false
  event 0.6 Steps
  event 0.2 Steps
end
controller Hero
  bool Moving
  bool Grounded true
  trigger Dying
  float Speed 1.5
  int Phase -2
  state Idle
  state Walk Hero.Walk speed 1.25
  state Die
  default Walk
  transition any Die when Dying
  transition Walk Idle when !Moving Grounded and Speed < 0.5 duration 0.25
  transition Idle Walk exit 0.75 when Phase != 3
end
)",
                                                      "hero.anim");
    ASSERT_TRUE(file.ok()) << file.error;
    ASSERT_EQ(file.clips.size(), 1u);
    const AnimationClip& clip = file.clips[0];
    EXPECT_EQ(clip.name, "Hero.Walk");
    EXPECT_FLOAT_EQ(clip.length, 0.8f);
    // The bare word loop, with no value after it, turns looping on.
    EXPECT_TRUE(clip.loop);
    ASSERT_EQ(clip.tracks.size(), 3u);
    EXPECT_EQ(clip.tracks[0].path, "Left Leg");
    EXPECT_EQ(clip.tracks[0].property, TrackProperty::LocalRotation);
    // Halfway between the keys -20 at 0 s and 20 at 0.8 s, so the x angle passes through 0.
    EXPECT_FLOAT_EQ(clip.tracks[0].Sample(0.4f).x, 0.0f);
    EXPECT_EQ(clip.tracks[1].property, TrackProperty::MaterialColor);
    EXPECT_EQ(clip.tracks[1].propertyName, "_Color");
    EXPECT_EQ(clip.tracks[1].materialIndex, 2);
    // The key gives three numbers, 1 0 0; the alpha left out is filled in as 1.
    EXPECT_EQ(clip.tracks[1].keys[0].value, Vector4(1, 0, 0, 1));
    // A path written as a single dot is stored as an empty path.
    EXPECT_EQ(clip.tracks[2].path, "");
    ASSERT_EQ(clip.events.size(), 2u);
    EXPECT_FLOAT_EQ(clip.events[0].time, 0.2f);  // sorted by time

    ASSERT_EQ(file.controllers.size(), 1u);
    const AnimatorController& c = file.controllers[0];
    ASSERT_EQ(c.parameters.size(), 5u);
    // Defaults of different types share one numeric field, so Grounded's true reads back as 1.0.
    EXPECT_EQ(c.parameters[1].defaultValue, 1.0);
    EXPECT_EQ(c.parameters[2].type, AnimatorParameterType::Trigger);
    EXPECT_EQ(c.parameters[4].defaultValue, -2.0);
    ASSERT_EQ(c.states.size(), 3u);
    EXPECT_EQ(c.states[0].clip, "Idle");  // a state's clip defaults to its name
    EXPECT_FLOAT_EQ(c.states[1].speed, 1.25f);
    // The default is resolved to an index into states: Idle 0, Walk 1, Die 2. The explicit line
    // wins over the state listed first.
    EXPECT_EQ(c.defaultState, 1);
    ASSERT_EQ(c.transitions.size(), 3u);
    EXPECT_EQ(c.transitions[0].from, AnimatorTransition::kAnyState);
    const AnimatorTransition& back = c.transitions[1];
    // Conditions may be joined by 'and' or just written side by side: !Moving, Grounded and Speed
    // < 0.5 come out as three, in written order.
    ASSERT_EQ(back.conditions.size(), 3u);
    EXPECT_EQ(back.conditions[0].mode, ConditionMode::IfNot);
    EXPECT_EQ(back.conditions[1].mode, ConditionMode::If);
    EXPECT_EQ(back.conditions[2].mode, ConditionMode::Less);
    EXPECT_EQ(back.conditions[2].threshold, 0.5);
    EXPECT_EQ(back.duration, 0.25);
    EXPECT_FALSE(back.hasExitTime);
    EXPECT_TRUE(c.transitions[2].hasExitTime);
    EXPECT_EQ(c.transitions[2].exitTime, 0.75);
    EXPECT_EQ(c.transitions[2].conditions[0].mode, ConditionMode::NotEqual);
}

// Each faulty text is paired with the message it must give. The loop parses every row afresh under
// the name bad.anim and checks the returned error, the emptied result and the log.
TEST(AnimationParser, ReportsFileLineAndProblem) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"clip\n", "bad.anim:1: 'clip' needs more values"},
        {"\n\nwalk Hero\n", "bad.anim:3: expected 'clip' or 'controller', found 'walk'"},
        {"clip A\n length 0\nend\n", "bad.anim:2: clip length must be above 0"},
        {"clip A\n length x1\nend\n", "bad.anim:2: 'x1' is not a number"},
        {"clip A\n track Body\nend\n", "bad.anim:2: 'track' needs more values"},
        {"clip A\n length 1\nend\n", ""},  // a clip with nothing in it is fine
        {"clip A\nend\n", "bad.anim:1: clip 'A' has no length"},
        {"clip A\n length 1\n track B position\n key 0 1 2 3\n", "bad.anim:1: clip 'A' has no 'end'"},
        {"clip A\n length 1\n track B wobble\nend\n", "bad.anim:3: unknown track property 'wobble'"},
        {"clip A\n length 1\n track B float\nend\n",
         "bad.anim:3: float track needs a material property name"},
        {"clip A\n length 1\n track B float _X -1\nend\n",
         "bad.anim:3: material index '-1' is not a whole number"},
        {"clip A\n length 1\n key 0 1 2 3\nend\n", "bad.anim:3: key before any track"},
        {"clip A\n length 1\n track B position\n key 0 1 2\nend\n",
         "bad.anim:4: key needs a time and 3 values"},
        {"clip A\n length 1\n track B position\n key 0 1 2 3 4\nend\n",
         "bad.anim:4: unexpected '4' after 'key'"},
        {"clip A\n length 1\n track B active\n key 0 yes\nend\n",
         "bad.anim:4: active key is 'true' or 'false'"},
        {"clip A\n length 1\n track B scale\n key 0.5 1 1 1\n key 0.4 1 1 1\nend\n",
         "bad.anim:5: key time 0.4 is before the previous key's 0.5"},
        {"clip A\n length 1\n track B scale\n key 1.5 1 1 1\n track C scale\n key 0 1 1 1\nend\n",
         "bad.anim:4: time 1.5 is past the clip's length 1"},
        {"clip A\n length 1\n track B scale\n track C scale\n key 0 1 1 1\nend\n",
         "bad.anim:3: track 'B' has no keys"},
        {"clip A\n length 1\n event 0.5\nend\n", "bad.anim:3: 'event' needs more values"},
        {"clip A\n length 1\n event 2 Steps\nend\n", "bad.anim:3: time 2 is past the clip's length 1"},
        {"clip A\n length 1\n loop maybe\nend\n", "bad.anim:3: loop is 'true' or 'false', not 'maybe'"},
        {"clip A\n length 1\n track \"B position\n", "bad.anim:3: unclosed quote"},
        {"clip A\n length 1\nend\nclip A\n length 1\nend\n", "bad.anim:4: clip 'A' is defined twice"},
        {"controller C\nend\n", "bad.anim:1: controller 'C' has no states"},
        {"controller C\n state S\n hop S\nend\n", "bad.anim:3: unknown word 'hop' in controller 'C'"},
        {"controller C\n bool B\n bool B\nend\n", "bad.anim:3: parameter 'B' is defined twice"},
        {"controller C\n bool B maybe\nend\n", "bad.anim:2: bool value is 'true' or 'false'"},
        {"controller C\n int I 1.5\nend\n", "bad.anim:2: int value '1.5' is not a whole number"},
        {"controller C\n state S\n state S\nend\n", "bad.anim:3: state 'S' is defined twice"},
        {"controller C\n state any\nend\n", "bad.anim:2: 'any' cannot name a state"},
        {"controller C\n state S clip fast 2\nend\n", "bad.anim:2: expected 'speed' and a number"},
        {"controller C\n state S\n default T\nend\n", "bad.anim:3: unknown state 'T'"},
        {"controller C\n state S\n transition S T exit 1\nend\n", "bad.anim:3: unknown state 'T'"},
        {"controller C\n state S\n transition S S\nend\n",
         "bad.anim:3: transition needs a condition or an exit time"},
        {"controller C\n state S\n transition S S when Go\nend\n", "bad.anim:3: unknown parameter 'Go'"},
        {"controller C\n state S\n transition S S when\nend\n", "bad.anim:3: 'when' needs a condition"},
        {"controller C\n state S\n transition S S after 1\nend\n",
         "bad.anim:3: expected 'exit', 'duration' or 'when', found 'after'"},
        {"controller C\n trigger T\n state S\n transition S S when !T\nend\n",
         "bad.anim:4: trigger 'T' cannot be tested for not set"},
        {"controller C\n float F\n state S\n transition S S when F\nend\n",
         "bad.anim:4: number parameter 'F' needs a comparison"},
        {"controller C\n float F\n state S\n transition S S when F == 1\nend\n",
         "bad.anim:4: float parameter 'F' compares with > or < only"},
        {"controller C\n bool B\n state S\n transition S S when B > 1\nend\n",
         "bad.anim:4: 'B' is not a number parameter"},
        {"controller C\n int I\n state S\n transition S S when I >\nend\n", "bad.anim:4: '>' needs a number"},
        {"controller C\n bool B\n state S\n transition any S exit 1 when B\nend\n",
         "bad.anim:4: a transition from any state cannot have an exit time"},
        {"controller C\n bool B\n state S\n transition S S when B and\nend\n",
         "bad.anim:4: a condition is missing after 'and'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each row, before the parse, so that a message logged for an earlier row
        // cannot satisfy the check below.
        LogCapture capture;
        const AnimationFile file = AnimationParser::Parse(c.text, "bad.anim");
        // The row without an expected message has to parse; it skips the checks below, which
        // demand a failure.
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(file.ok()) << file.error;
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the error may go on after the expected text but must begin with the file and line.
        EXPECT_EQ(file.error.rfind(c.error, 0), 0u) << file.error;
        // Earlier good definitions are dropped too: in the row that defines clip A twice, the
        // first A is complete, yet no clip comes back.
        EXPECT_TRUE(file.clips.empty() && file.controllers.empty());  // all or nothing
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.error));
    }
}

// Uses a library of its own rather than the shared one, so the clip count takes in nothing from
// other tests. The steps build on each other: the file loaded first supplies the Test.Walk that
// the later text clashes with.
TEST(AnimationLibrary, LoadsEachFileOnceAndSharesItsData) {
    AnimationLibrary library;
    const std::string path = EW_SOURCE_DIR "/assets/anim/test-hero.anim";
    ASSERT_TRUE(library.LoadFile(path));
    const auto walk = library.FindClip("Test.Walk");
    ASSERT_TRUE(walk);
    EXPECT_TRUE(library.LoadFile(path));  // a second load is the first one's result
    EXPECT_EQ(library.FindClip("Test.Walk"), walk);
    EXPECT_EQ(library.ClipCount(), 3u);
    ASSERT_TRUE(library.FindController("Test.Walker"));
    EXPECT_EQ(library.FindController("Test.Walker")->states.size(), 3u);
    EXPECT_FALSE(library.FindClip("Test.Run"));

    LogCapture capture;
    // The library refuses definitions one by one, unlike the parser, which drops the whole file:
    // Test.Walk is taken, so the result is false, but Test.New from the same text is kept.
    EXPECT_FALSE(
        library.LoadText("clip Test.Walk\n length 1\nend\nclip Test.New\n length 1\nend\n", "again.anim"));
    EXPECT_EQ(library.FindClip("Test.Walk"), walk);  // the first definition stays
    EXPECT_TRUE(library.FindClip("Test.New"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "clip 'Test.Walk' is defined twice"));
    EXPECT_FALSE(library.LoadFile("/nonexistent/x.anim"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "/nonexistent/x.anim: no such file"));
    // The folder includes test-hero.anim, already loaded above, and that must not count as a
    // duplicate.
    EXPECT_TRUE(library.LoadDirectory(EW_SOURCE_DIR "/assets/anim"));  // every .anim of the folder

    // Hand-built controllers are checked as parsed ones are.
    AnimatorController broken;
    broken.name = "Test.Broken";
    broken.states.push_back({"Only", "Test.Idle", 1.0f});
    // Leads from state 0 to state 3, while the controller has one state and 0 is its only valid
    // index.
    broken.transitions.push_back(AnimatorTransition{0, 3, {}, true, 1.0, 0.0, 0});
    EXPECT_FALSE(library.Add(broken));
    // With the bad transition gone, the empty state list is the fault left for Add to refuse.
    broken.transitions.clear();
    broken.states.clear();
    EXPECT_FALSE(library.Add(broken));
    EXPECT_FALSE(library.FindController("Test.Broken"));
}

}  // namespace
}  // namespace ew
