// Scene files: every kind of value and statement, references, prefab
// overrides, the wake-up of a whole scene at once, and one clear error for
// each kind of bad input with the world left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/Harness.h"
#include "tests/support/SceneTestComponents.h"

namespace ew::test {
namespace {

// Feeds short scene texts and files to the loader through a Harness that each test builds for
// itself, then reads the resulting world back by id, by name or by tag of a component. The second
// argument of LoadText is the file name that error messages start with. Most tests pass
// RegisterSceneTestComponents so that types such as TestHero can be named in scene text, while the
// last two rely on the engine's own components. Bad input is mainly a table of rows run through
// one parameterised test, which also checks that the object count has not moved.
constexpr const char* kScene = R"(# a hand-written scene
object Hero @hero
    tag Player
    layer 3
    position 1 0.5 -2
    rotation 0 90 0
    scale 2
    component TestHero
        MaxSpeed 4.5
        Greeting "Hello, \"fox\"\n"
        CamOffset (0, 6.5, -4)
        Route [0 3, 0 1, 2 1]
        Steps [1, -2, 3]
        Lines ["a", "b c"]
        Legs @hero/Legs
    object Legs
        position 0 0.1 0
object Camera
    tag MainCamera
object Sleeper
    active false
    TestOrb.color 0.5 0.25 1
object Gate @g1 from TestGate
    position 3 0 0
    component TestGate
        state Closed
    child Bars
        tag Bars
        position 0 2 0
object Switch
    component TestSwitch
        Gates [@g1, @g1]
        But @Gate/Bars
)";

// The expected values here mirror kScene line by line, so a change to that text needs the matching
// change below. Lookups are asserted non-null where a null would otherwise be dereferenced by the
// checks after them.
TEST(SceneLoader, ReadsEveryKindOfValueReferenceAndPrefabOverride) {
    Harness h(RegisterSceneTestComponents);
    ASSERT_TRUE(h.LoadText(kScene, "hand.scene"));

    GameObject* hero = h.ById("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->tag(), "Player");
    EXPECT_EQ(hero->layer(), 3);
    EXPECT_EQ(hero->transform().position(), Vector3(1, 0.5f, -2));
    // The angle is read back with a tolerance of 0.001, unlike the position and scale, which must
    // compare equal.
    EXPECT_NEAR(hero->transform().eulerAngles().y, 90.0f, 1e-3f);
    // The scene gives scale a single number, and that one value must come back as Vector3(2).
    EXPECT_EQ(hero->transform().localScale(), Vector3(2));
    auto* th = hero->GetComponent<TestHero>();
    ASSERT_NE(th, nullptr);
    EXPECT_FLOAT_EQ(th->MaxSpeed, 4.5f);
    // kScene is a raw string literal, so the loader receives the backslashes themselves. Turning
    // \" into a quote and \n into a line break is therefore the loader's work, not the C++
    // compiler's.
    EXPECT_EQ(th->Greeting, "Hello, \"fox\"\n");
    EXPECT_EQ(th->CamOffset, Vector3(0, 6.5f, -4));
    // Spaces and commas both separate numbers in a list: [0 3, 0 1, 2 1] becomes six floats in
    // reading order, with no grouping into pairs.
    EXPECT_EQ(th->Route, (std::vector<float>{0, 3, 0, 1, 2, 1}));
    EXPECT_EQ(th->Steps, (std::vector<int>{1, -2, 3}));
    EXPECT_EQ(th->Lines, (std::vector<std::string>{"a", "b c"}));
    // The reference @hero/Legs is written above the line that creates the child Legs, so it can
    // only be resolved once the later lines of the object have been read.
    ASSERT_TRUE(th->Legs);
    EXPECT_EQ(th->Legs->gameObject().Name(), "Legs");
    EXPECT_EQ(th->Legs->parent(), &hero->transform());

    // Inactive objects load too, and stay asleep.
    GameObject* sleeper = nullptr;
    // Sleeper has no id in the scene, so it is found by name among all objects, which must include
    // inactive ones.
    for (GameObject* o : h.world().AllObjects())
        if (o->Name() == "Sleeper") sleeper = o;
    ASSERT_NE(sleeper, nullptr);
    EXPECT_FALSE(sleeper->activeSelf());
    // No component line adds TestOrb to Sleeper. The dotted statement TestOrb.color both adds the
    // component and sets the field, and its three numbers leave alpha at 1.
    EXPECT_EQ(sleeper->GetComponent<TestOrb>()->color, Color(0.5f, 0.25f, 1, 1));

    // A prefab instance keeps the prefab's parts and takes the scene's changes.
    GameObject* gate = h.ById("g1");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->Name(), "Gate");
    // The scene text sets no tag on Gate, so "Grid" can only have come from the prefab.
    EXPECT_EQ(gate->tag(), "Grid");
    // A component block on a prefab instance edits the component the prefab already has. Adding a
    // second one would make this count 2 and leave the first with its old state.
    EXPECT_EQ(gate->GetComponents<TestGate>().size(), 1u);
    EXPECT_EQ(gate->GetComponent<TestGate>()->state, TestGate::GateState::Closed);
    Transform* bars = gate->transform().Find("Bars");
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->gameObject().tag(), "Bars");
    // The child's position in the file is relative to its parent: (0, 2, 0) under a gate at (3, 0,
    // 0) reads back as (3, 2, 0).
    EXPECT_EQ(bars->position(), Vector3(3, 2, 0));

    auto* sw = h.Find("Switch")->GetComponent<TestSwitch>();
    // Naming the same object twice keeps both entries, as lists of references are not reduced to
    // distinct ones.
    ASSERT_EQ(sw->Gates.size(), 2u);
    // The field's type decides what a reference yields: @g1 names an object, but Gates receives
    // that object's TestGate component, while But below receives the object itself.
    EXPECT_EQ(sw->Gates[0].get(), gate->GetComponent<TestGate>());
    EXPECT_EQ(sw->But.get(), &bars->gameObject());  // a path from a top-level object's name

    // No loading holder is left in sight, and every scene object is top-level.
    EXPECT_EQ(hero->transform().parent(), nullptr);
    EXPECT_EQ(h.Find("Camera")->transform().parent(), nullptr);
}

TEST(SceneLoader, WakesTheWholeSceneBeforeAnyAwake) {
    Harness h(RegisterSceneTestComponents);
    // The camera comes after the hero in the file, yet the hero's Awake finds it.
    ASSERT_TRUE(h.LoadText("object Hero @h\n    component TestHero\nobject Cam\n    tag MainCamera\n"));
    auto* hero = h.Get<TestHero>("h");
    ASSERT_NE(hero, nullptr);
    // The test has not stepped a frame yet, so Awake has to run during the load, and exactly once.
    EXPECT_EQ(hero->awakeCalls, 1);
    EXPECT_TRUE(hero->sawCamera);
    h.Step(2);
    EXPECT_EQ(h.world().ObjectCount(), 2u);  // the loading holder is gone after its destroy point
}

// One row of the error table. Line numbers in the expected text count from 1, and each row gives
// the number first, so the position is checked along with the wording.
struct BadFile {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    const char* text;
    const char* error;  // expected within the message, after "bad.level:"
};

class SceneLoaderErrors : public testing::TestWithParam<BadFile> {};

TEST_P(SceneLoaderErrors, GiveOneFileLineErrorAndLeaveTheWorldAlone) {
    Harness h(RegisterSceneTestComponents);
    // Starts from a world that is not empty, so a failed load that cleared the world would show up
    // as well as one that left objects behind.
    h.world().CreateObject("already here");
    const std::size_t before = h.world().ObjectCount();
    // The capture must exist before the load, since it has to see the error logged during it.
    LogCapture capture;
    SceneLoadResult result = h.LoadText(GetParam().text, "bad.level");
    EXPECT_FALSE(result);
    // A substring search lets a row stop partway through a long message, as UnknownField does
    // after the first name in its list of fields.
    EXPECT_NE(result.error.find(std::string("bad.level:") + GetParam().error), std::string::npos)
        << result.error;
    EXPECT_TRUE(capture.Contains(LogLevel::Error, result.error));
    EXPECT_EQ(h.world().ObjectCount(), before);
    // Counts again after one frame, so that creation or destruction put off until a frame runs
    // would be noticed too.
    h.Step(1);
    EXPECT_EQ(h.world().ObjectCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderErrors,
    testing::Values(
        BadFile{"UnknownStatement", "object A\nbogus A\n", "2: unknown statement 'bogus'"},
        BadFile{"Indentation", "object A\n    tag x\n  layer 2\n", "3: indentation does not line up"},
        BadFile{"TabIndent", "object A\n\ttag x\n", "2: tab character"},
        BadFile{"UnclosedText", "object A\n    component TestHero\n        Greeting \"hi\n",
                "3: text is missing its closing quote"},
        BadFile{"MissingName", "object\n", "1: object needs a name"},
        BadFile{"DuplicateId", "object A @x\nobject B @x\n", "2: id @x is already used on line 1"},
        BadFile{"UnknownPrefab", "object A\nplace NoSuchThing 0 0 0\n", "2: unknown prefab 'NoSuchThing'"},
        BadFile{"UnknownComponent", "object A\n    component Fireworks\n",
                "2: unknown component type 'Fireworks'"},
        BadFile{"UnknownField", "object A\n    component TestHero\n        MaxSped 3\n",
                "3: TestHero has no field 'MaxSped' (fields: MaxSpeed,"},
        BadFile{"UnknownBareField", "place TestCell 0 0 0 Colour=red\n",
                "1: no component of 'TestCell' has a field 'Colour'"},
        BadFile{"WrongKindNumber", "object A\n    component TestHero\n        MaxSpeed \"fast\"\n",
                "3: TestHero.MaxSpeed wants a number, got \"fast\""},
        BadFile{"WrongKindInt", "object A\n    component TestHero\n        Steps [1, 2.5]\n",
                "3: TestHero.Steps wants a list of whole numbers, got 2.5"},
        BadFile{"WrongKindText", "object A\n    component TestHero\n        Greeting hello\n",
                "3: TestHero.Greeting wants a quoted text"},
        BadFile{"WrongEnum", "place TestGate 0 0 0 state=Ajar\n",
                "1: TestGate.state wants one of Opened, Closed"},
        BadFile{"WrongKindVector", "object A\n    position 1 2\n", "2: position wants three numbers"},
        BadFile{"WrongKindRef", "object A\n    component TestSwitch\n        But gate\n",
                "3: TestSwitch.But wants a reference like @gate1"},
        BadFile{"DanglingRef", "object A\n    component TestSwitch\n        But @nowhere\n",
                "3: But refers to @nowhere, which this file does not define"},
        BadFile{"DanglingChildPath", "object A @a\n    component TestSwitch\n        But @a/Arm\n",
                "3: But refers to @a/Arm, but 'A' has no child 'Arm'"},
        BadFile{"RefWrongType", "object A @a\nobject B\n    component TestSwitch\n        Gates [@a]\n",
                "4: Gates: 'A' (@a) has no component of the type"},
        BadFile{"MissingChildEdit", "object G from TestGate\n    child Handle\n        tag x\n",
                "2: 'G' has no child 'Handle'"},
        BadFile{"UnknownMapChar", "legend = TestCell\nmap 0\n    ==\n    =x\n",
                "4: map character 'x' (column 2) is not in the legend"},
        BadFile{"MapWithoutRows", "legend = TestCell\nmap 0\n", "2: map has no rows"},
        BadFile{"BadLegendChar", "legend . TestCell\n", "1: '.' cannot be a legend character"},
        BadFile{"LegendTwice", "legend = TestCell\nlegend = TestGate\n",
                "2: legend character '=' is already"},
        BadFile{"PlaceWithoutPosition", "place TestCell 1 2\n", "1: place needs a position"},
        BadFile{"BadOverride", "place TestCell 0 0 0 layer=top\n", "1: layer wants a whole number"}),
    [](const testing::TestParamInfo<BadFile>& p) { return p.param.name; });

TEST(SceneLoader, MissingFileAndBrokenPrefabsAreErrors) {
    Harness h(RegisterSceneTestComponents);
    LogCapture capture;
    SceneLoadResult missing = h.LoadFile("assets/levels/NoSuchLevel.level");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("NoSuchLevel.level:0: no such file"), std::string::npos);

    // A broken prefab file names both the line that uses it and its own bad line.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ew-scene-prefabs-" + std::to_string(::getpid()));
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    std::filesystem::create_directories(dir);
    // Each temporary stream closes at the end of its statement, so the file is complete before a
    // load reads it. Loop places itself, which the loader has to detect instead of recursing
    // without end.
    std::ofstream(dir / "Loop.prefab") << "object Loop\n    place Loop 0 0 0\n";
    std::ofstream(dir / "Bad.prefab") << "# comment\nobject Bad\n    component Nope\n";
    h.prefabs().SetDirectory(dir.string());
    SceneLoadResult loop = h.LoadText("object A\nplace Loop 0 0 0\n", "uses.level");
    EXPECT_NE(loop.error.find(
                  "uses.level:2: prefab 'Loop' failed to load: Loop.prefab:2: prefab 'Loop' uses itself"),
              std::string::npos)
        << loop.error;
    SceneLoadResult bad = h.LoadText("place Bad 0 0 0\n", "uses.level");
    EXPECT_NE(bad.error.find(
                  "uses.level:1: prefab 'Bad' failed to load: Bad.prefab:3: unknown component type 'Nope'"),
              std::string::npos)
        << bad.error;
    // A prefab in a folder is named with its folder.
    std::filesystem::create_directories(dir / "ui");
    std::ofstream(dir / "ui" / "Panel.prefab") << "object Panel\n    component TestGate\n";
    SceneLoadResult folder = h.LoadText("object P from ui/Panel\n", "uses.level");
    EXPECT_TRUE(folder.ok) << folder.error;
    EXPECT_NE(h.Find("P"), nullptr);
    // The count at the end of the test expects an empty world, and P is the one object loaded
    // successfully here, so it is removed at once without waiting for a frame.
    h.world().DestroyImmediate(*h.Find("P"));
    std::filesystem::remove_all(dir);

    ASSERT_TRUE(h.prefabs().AddText("Fine", "object B\n    component TestGate\n"));
    EXPECT_FALSE(h.prefabs().AddText("Fine", "object B\n"));  // the first one stays
    // A prefab must have a single top-level object, so a text with two is refused.
    EXPECT_FALSE(h.prefabs().AddText("Two", "object A\nobject B\n"));
    // Adding prefab text creates nothing in the world, and the failed loads above left nothing
    // behind.
    EXPECT_EQ(h.world().ObjectCount(), 0u);
}

TEST(SceneLoader, EngineComponentsAreKnownByName) {
    // No registration function is passed, so the names used below must be known without help from
    // the test.
    Harness h;
    ASSERT_TRUE(
        h.LoadText("object Cell @c\n    component BoxCollider\n        size 1 0.2 1\n"
                   "        center 0 0.4 0\n        isTrigger true\n    component Rigidbody\n"));
    auto* box = h.Get<BoxCollider>("c");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, Vector3(1, 0.2f, 1));
    EXPECT_EQ(box->center, Vector3(0, 0.4f, 0));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_NE(h.Get<Rigidbody>("c"), nullptr);
    // Animator and Animation are only looked up in the registry, not added to an object.
    for (const char* name : {"BoxCollider", "Rigidbody", "Animator", "Animation"})
        EXPECT_NE(h.registry().Find(name), nullptr) << name;
}

}  // namespace
}  // namespace ew::test

namespace ew {
namespace {

// On a plain object each component block adds a new component, unlike a block on a prefab
// instance, which edits the one already there.
TEST(SceneLoaderRepeats, RepeatedComponentBlocksOfOneTypeAddOneEach) {
    test::Harness h;
    ASSERT_TRUE(
        h.LoadText("object Cell @c\n"
                   "    component BoxCollider\n"
                   "    component BoxCollider\n"
                   "        isTrigger true\n"
                   "        center 0 0.6 0\n",
                   "repeats.scene"));
    const std::vector<BoxCollider*> boxes = h.ById("c")->GetComponents<BoxCollider>();
    ASSERT_EQ(boxes.size(), 2u);
    // The components come back in file order, and the fields under the second block must not reach
    // the first, which keeps its default.
    EXPECT_FALSE(boxes[0]->isTrigger);
    EXPECT_TRUE(boxes[1]->isTrigger);
    EXPECT_EQ(boxes[1]->center, Vector3(0.0f, 0.6f, 0.0f));
}

}  // namespace
}  // namespace ew
