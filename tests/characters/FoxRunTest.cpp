// The scripted fox runs at a level's start: the talking foxes of 3-2 and 2-1
// and a silent fox through the real loop, and the run's rules.
#include <gtest/gtest.h>

#include <optional>

#include "board/GridScript.h"
#include "characters/CharacterStep.h"
#include "characters/FoxRunController.h"
#include "characters/ScriptedFox.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "hero/Controller.h"
#include "tests/characters/StoryFixture.h"

namespace {

// Holds the expected camera points for the fox scene and the tolerance they are compared with. The
// tests below load one small level, step it through the harness until a condition holds or a frame
// limit runs out, and check the order of the scene: talk, laugh, run, camera home, then the next
// part and play. GameManager's state is static, so it outlives a harness; tests that build several
// harnesses call StoryTest::ResetStory between them.
class FoxRun : public StoryTest {
protected:
    // The camera where the game puts it, where it frames the fox, and where
    // it follows the raccoon from once play starts (start + (0, 0.5, -1)).
    static constexpr float kFoxX = 3.0f, kFoxZ = 4.0f;
    // The fox's position is added to the camera's placed position, then z drops by 1. With the fox
    // at (3, 0.5, 4) the offset is (3, 0.5, 3). CameraHome gives the same result for a target at
    // (0, 0.5, 0), so both views share one framing.
    static ew::Vector3 CameraAtFox(float foxY) {
        return {kCameraX + kFoxX, kCameraY + foxY, kCameraZ + kFoxZ - 1.0f};
    }
    static ew::Vector3 CameraHome() { return {kCameraX, kCameraY + 0.5f, kCameraZ - 1.0f}; }
    // Compares each axis on its own, so a failure shows which one is off. The 1e-4 tolerance
    // absorbs float rounding at the end of a flight but still catches a visible offset.
    static void ExpectNear(const ew::Vector3& a, const ew::Vector3& b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
    }
};

}  // namespace

TEST_F(FoxRun, InThreeTwoTheFoxTalksAtTheStartAndAgainOnceTheCameraIsBack) {
    ew::test::Harness h(RegisterAllComponents);
    StoryCanvas& canvas = StoryCanvas::Make(h);
    CanvasCalls::Scoped on{canvas};
    // The keys listed here have text to show. A key left out is still recorded as a request, but
    // play goes on without a dialog, as the 1-7 test relies on.
    canvas.lines = {"DIALOG_3_2_1_1", "DIALOG_3_2_2_1"};
    Place(3, 2);
    ew::Transform& camera = AddGameCamera(h);
    Play(h, "test-fox-run", "");
    FoxRunController* fox = h.Get<FoxRunController>("fox");
    GridScript* exitGrid = h.Get<GridScript>("exitGrid");
    ew::GameObject* woodpile = h.ById("woodpile");
    ASSERT_TRUE(fox && exitGrid && woodpile);
    // The fox's object is destroyed before this test ends. This reference then turns false,
    // whereas the raw fox pointer would dangle, so nothing below may use that pointer once the fox
    // has left.
    ew::Ref<ew::GameObject> foxObject(&fox->gameObject());
    h.Step(1);
    EXPECT_TRUE(GameManager::FoxTalk);
    EXPECT_EQ(fox->textNum(), 1);

    // The raccoon steps in; the camera flies to the fox in 0.7 s and it talks.
    ASSERT_TRUE(h.StepUntil([&] { return !canvas.requests.empty(); }, 200));
    EXPECT_EQ(canvas.requests[0].key, "DIALOG_3_2_1_1");
    EXPECT_TRUE(canvas.requests[0].opened);
    ExpectNear(fox->start(), {kCameraX, kCameraY, kCameraZ},
               "the flight starts where the game put the camera");
    // The placement fixes x and z, so only the height is read from the fox itself.
    ExpectNear(camera.position(), CameraAtFox(fox->transform().position().y), "the camera frames the fox");
    EXPECT_EQ(GameManager::GameState, States::Dialog);
    h.Step(20);
    EXPECT_EQ(fox->animation().TriggerCount("Laugh"), 0) << "nothing goes on while the fox talks";

    // The player closes it: the fox laughs, runs three cells east, turns back.
    ASSERT_TRUE(h.StepUntil([&] { return fox->animation().TriggerCount("Laugh") == 1; }, 60));
    EXPECT_EQ(GameManager::GameState, States::GameStart);
    EXPECT_FALSE(GameManager::FoxTalk);
    EXPECT_EQ(canvas.Count(GameManager::SOUND_FOX_LAUGH), 1);
    EXPECT_EQ(canvas.interfaceShown, 0) << "no display while the scene goes on";
    // cameraBack() turns true when the fox releases the camera, not when the camera arrives. The
    // flight home is still to come, which is why the second request gets a wait of its own below.
    ASSERT_TRUE(h.StepUntil([&] { return fox->cameraBack(); }, 400));
    // Compared exactly: 3 + 3 = 6. The run has to end on the cell itself, without drift left over
    // from moving frame by frame.
    EXPECT_EQ(fox->transform().position().x, kFoxX + 3.0f);
    EXPECT_EQ(fox->transform().position().z, kFoxZ);
    // A heading of 90 degrees faces +x, the way the fox ran, and 90 + 150 = 240. The tolerance is
    // there because the angle is read back from the rotation.
    EXPECT_NEAR(CharacterStep::NormalizeYaw(fox->transform().eulerAngles().y), 240.0f, 1e-3f)
        << "turned back by the angle it turned out";
    EXPECT_TRUE(canvas.requests.size() == 1) << "part 2 waits for the camera";

    // The exit grid closes, the camera flies back, then part 2.
    ASSERT_TRUE(h.StepUntil([&] { return canvas.requests.size() == 2; }, 100));
    EXPECT_TRUE(exitGrid->closed());
    ExpectNear(camera.position(), CameraHome(), "the camera is back where it follows the raccoon from");
    EXPECT_EQ(canvas.requests[1].key, "DIALOG_3_2_2_1");
    EXPECT_TRUE(canvas.requests[1].opened);
    h.Step(2);
    EXPECT_FALSE(foxObject) << "the fox has left";
    EXPECT_FALSE(woodpile->activeSelf());

    // That dialog's end starts play; the camera follows the raccoon from there.
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::Game; }, 60));
    EXPECT_EQ(canvas.interfaceShown, 1);
    h.Step(2);
    // Checked again after play has begun, because another rule now places the camera. If the
    // flight ended anywhere but the following position, the view would jump on the first frames of
    // play.
    ExpectNear(camera.position(), CameraHome(), "no jump when the camera starts following");
    EXPECT_EQ(canvas.Parts(), (std::vector<int32_t>{1, 2}));
}

TEST_F(FoxRun, InTwoOneTheFoxRunsTwoCellsAfterItsTalkAndPartTwoPlaysOnceTheCameraIsBack) {
    ew::test::Harness h(RegisterAllComponents);
    StoryCanvas& canvas = StoryCanvas::Make(h);
    CanvasCalls::Scoped on{canvas};
    canvas.lines = {"DIALOG_2_1_1_1", "DIALOG_2_1_2_1"};
    Place(2, 1);
    ew::Transform& camera = AddGameCamera(h);
    Play(h, "test-fox-run", "");
    FoxRunController* fox = h.Get<FoxRunController>("fox");
    ASSERT_TRUE(fox);
    // Waits for the dialog's end rather than its request, since the display must stay hidden after
    // the close, when a finished dialog could otherwise bring it up.
    ASSERT_TRUE(h.StepUntil([&] { return canvas.dialogsEnded == 1; }, 300));
    EXPECT_EQ(canvas.interfaceShown, 0) << "after 2-1's first part the display stays hidden";
    EXPECT_EQ(GameManager::GameState, States::GameStart);

    // Two cells east first, then the laugh, then the run by Move.
    ASSERT_TRUE(h.StepUntil([&] { return fox->animation().TriggerCount("Laugh") == 1; }, 300));
    // The extra run covers x 3 to 5 and ends before the laugh. The main run then adds three cells,
    // so the fox finishes at 3 + 5 = 8.
    EXPECT_EQ(fox->transform().position().x, kFoxX + 2.0f);
    EXPECT_FALSE(fox->cameraBack()) << "the extra run does not release the camera";
    ASSERT_TRUE(h.StepUntil([&] { return fox->cameraBack(); }, 400));
    EXPECT_EQ(fox->transform().position().x, kFoxX + 5.0f);
    ASSERT_TRUE(h.StepUntil([&] { return canvas.requests.size() == 2; }, 100));
    ExpectNear(camera.position(), CameraHome(), "part 2 once the camera is back");
    EXPECT_EQ(canvas.requests[1].key, "DIALOG_2_1_2_1");
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::Game; }, 60));
    EXPECT_EQ(canvas.interfaceShown, 1);
}

TEST_F(FoxRun, WhoTalksAndWithWhichPart) {
    struct Case {
        int32_t world, level, textNum;
        bool talks;
    };
    for (const Case c :
         {Case{1, 20, 0, true}, Case{2, 19, 0, true}, Case{2, 20, 1, true}, Case{2, 1, 1, true},
          Case{3, 2, 1, true}, Case{3, 20, 1, true}, Case{1, 19, 0, false}, Case{3, 1, 0, false},
          Case{4, 20, 0, false}, Case{2, 2, 0, false}, Case{0, 0, 0, false}}) {
        // Both outputs start with values that no row expects, so TalkFor has to write both of
        // them. For 1-19, textNum must go from -1 to 0 and talks from true to false; leaving
        // either untouched fails.
        int32_t textNum = -1;
        bool talks = !c.talks;
        FoxRunController::TalkFor(c.world, c.level, textNum, talks);
        EXPECT_EQ(textNum, c.textNum) << c.world << "-" << c.level;
        EXPECT_EQ(talks, c.talks) << c.world << "-" << c.level;
    }
}

TEST_F(FoxRun, ASilentFoxAsksForPartZeroOnceTheCameraIsBackAndWithoutItPlayBeginsAtOnce) {
    for (const bool text : {true, false}) {
        ew::test::Harness h(RegisterAllComponents);
        StoryCanvas& canvas = StoryCanvas::Make(h);
        CanvasCalls::Scoped on{canvas};
        if (text) canvas.lines = {"DIALOG_1_7_1"};
        Place(1, 7);
        ew::Transform& camera = AddGameCamera(h);
        Play(h, "test-fox-run", "");
        ASSERT_TRUE(h.StepUntil([&] { return !canvas.requests.empty(); }, 600));
        // Part 0 has no part number in its key: DIALOG_1_7_1 is world, level and line, while
        // DIALOG_3_2_2_1 carries part 2 before the line.
        EXPECT_EQ(canvas.Parts(), std::vector<int32_t>{0});
        EXPECT_EQ(canvas.requests[0].key, "DIALOG_1_7_1");
        ExpectNear(camera.position(), CameraHome(), "asked once the camera is back");
        if (text) {
            EXPECT_EQ(GameManager::GameState, States::Dialog);
            ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::Game; }, 60));
        } else {
            EXPECT_EQ(GameManager::GameState, States::Game) << "no text: play resumes at once";
        }
        EXPECT_EQ(canvas.interfaceShown, 1);
        EXPECT_TRUE(h.Get<GridScript>("exitGrid")->closed());
        StoryTest::ResetStory();
    }
}

TEST_F(FoxRun, ARestartSkipsTheSceneAndAWorldWithoutCanvasOrPanelPlaysItThrough) {
    {
        // Restarted: play at once, the grid closes, the fox is gone.
        ew::test::Harness h(RegisterAllComponents);
        StoryCanvas& canvas = StoryCanvas::Make(h);
        CanvasCalls::Scoped on{canvas};
        canvas.lines = {"DIALOG_3_2_1_1", "DIALOG_3_2_2_1"};
        Place(3, 2);
        // Set before the level is loaded, because the fox's start reads the flag and clears it.
        // Set any later, the full scene would already be under way.
        GameManager::LevelRestarted = true;
        ew::Transform& camera = AddGameCamera(h);
        Play(h, "test-fox-run", "");
        h.Step(2);
        EXPECT_EQ(GameManager::GameState, States::Game);
        EXPECT_FALSE(GameManager::LevelRestarted);
        EXPECT_EQ(canvas.interfaceShown, 1);
        EXPECT_FALSE(h.Find("FoxRun"));
        EXPECT_FALSE(h.ById("woodpile")->activeSelf());
        EXPECT_TRUE(h.Get<GridScript>("exitGrid")->closed());
        // Runs on well past the start, so that a dialog asked for late by a scene that was not
        // really skipped would show up in the list.
        h.Step(120);
        EXPECT_TRUE(canvas.dialogs.empty());
        EXPECT_FALSE(GameManager::LevelStarted);
        (void)camera;
    }
    {
        // The exit grid closes after a restart also when the fox comes first
        // in the scene (its start clears the restart before the grid's).
        StoryTest::ResetStory();
        ew::test::Harness h(RegisterAllComponents);
        CharacterCanvas canvas;
        CanvasCalls::Scoped on{canvas};
        Place(1, 3);
        GameManager::LevelRestarted = true;
        // The order of these two lines is the point of the case: the fox is placed first, so its
        // start runs first.
        ASSERT_TRUE(
            h.LoadText("place FoxRun @fox 3 0.5 4 Move=[3 0]\n"
                       "place ExitGrid @exitGrid 0 0 2.5\n"));
        h.Step(3);
        EXPECT_TRUE(h.Get<GridScript>("exitGrid")->closed());
    }
    // 3-2 with a canvas that has no dialog panel, then with no canvas at all:
    // each dialog counts as closed at once, so the scene plays through.
    for (const bool canvasThere : {true, false}) {
        StoryTest::ResetStory();
        // The blocks above set this flag. Left true, it would skip the very scene this loop has to
        // play through.
        GameManager::LevelRestarted = false;
        ew::test::Harness h(RegisterAllComponents);
        CharacterCanvas canvas;
        // The optional keeps the canvas installed until the iteration ends; a Scoped declared
        // inside the if would be gone at once. Declared after the canvas, it is also destroyed
        // before it.
        std::optional<CanvasCalls::Scoped> on;
        if (canvasThere) on.emplace(canvas);
        Place(3, 2);
        AddGameCamera(h);
        Play(h, "test-fox-run", "");
        FoxRunController* fox = h.Get<FoxRunController>("fox");
        ASSERT_TRUE(fox);
        ASSERT_TRUE(h.StepUntil([&] { return fox->cameraBack(); }, 600)) << canvasThere;
        EXPECT_EQ(fox->transform().position().x, kFoxX + 3.0f);
        ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::Game; }, 100)) << canvasThere;
        EXPECT_FALSE(GameManager::FoxTalk);
        // A canvas without a panel is still asked for both parts, so the requests are recorded
        // although nothing opens. With no canvas installed, the local one must stay untouched.
        EXPECT_EQ(canvas.dialogs, canvasThere ? (std::vector<int32_t>{1, 2}) : std::vector<int32_t>{});
        EXPECT_EQ(canvas.interfaceShown, canvasThere ? 1 : 0);
    }
}

TEST_F(FoxRun, TurnsByFixedStepsAndStepsSoundLikeTheSurfaceExceptInWorldFour) {
    struct Turn {
        int32_t x, z;
        float step;
    };
    // The x direction decides when both are set: (1, 1) turns by -15, just like (1, 0). Without a
    // direction the step is 0.
    for (const Turn t :
         {Turn{1, 0, -15}, Turn{-1, 0, 15}, Turn{0, 1, 12}, Turn{0, -1, -6}, Turn{0, 0, 0}, Turn{1, 1, -15}})
        EXPECT_EQ(ScriptedFox::TurnStep(t.x, t.z), t.step) << t.x << ", " << t.z;

    struct Surface {
        const char* tag;
        AllSteps after;
    };
    // Wood is passed as the surface so far, so the snow, stone and metal rows can pass only if the
    // tag changes it.
    for (const Surface s :
         {Surface{"GroundSnow", AllSteps::Snow}, Surface{"SlidingCell", AllSteps::Snow},
          Surface{"Ground", AllSteps::Stone}, Surface{"GroundMetal", AllSteps::Metal},
          Surface{"TravalatorCell", AllSteps::Metal}, Surface{"TravalatorSwitch", AllSteps::Metal},
          Surface{"OilCell", AllSteps::Metal}, Surface{"TeleportCell", AllSteps::Metal},
          Surface{"TwoSidedMirrorCell", AllSteps::Metal}, Surface{"Woods", AllSteps::Wood},
          Surface{"CellSwitch", AllSteps::Wood}, Surface{"GhostCell", AllSteps::Wood}})
        EXPECT_EQ(ScriptedFox::SurfaceAfter(s.tag, AllSteps::Wood), s.after) << s.tag;

    // On the level, the fox runs over wood: wood steps at 0.04, none in world 4.
    for (const int32_t world : {2, 4}) {
        ew::test::Harness h(RegisterAllComponents);
        StoryCanvas& canvas = StoryCanvas::Make(h);
        CanvasCalls::Scoped on{canvas};
        Place(world, 5);
        AddGameCamera(h);
        Play(h, "test-fox-run", "");
        FoxRunController* fox = h.Get<FoxRunController>("fox");
        ASSERT_TRUE(fox);
        // The raccoon's own steps on stone come first; count from the laugh.
        ASSERT_TRUE(h.StepUntil([&] { return fox->animation().TriggerCount("Laugh") == 1; }, 300));
        // Read before the clear below, which drops all sounds recorded so far, the laugh among
        // them.
        const int laughs = canvas.Count(GameManager::SOUND_FOX_LAUGH);
        canvas.sounds.clear();
        ASSERT_TRUE(h.StepUntil([&] { return fox->cameraBack(); }, 600));
        // Holds in both worlds: world 4 still tracks the surface underfoot, and just the sound is
        // left out.
        EXPECT_EQ(fox->allSteps(), AllSteps::Wood);
        int wood = 0, others = 0;
        for (const CharacterCanvas::Sound& s : canvas.sounds) {
            // These six numbers are the wood steps. Any other number from 21 to 44 counts as a
            // step on the wrong surface, so 25 would fail the test, while a sound outside that
            // range is ignored.
            const bool isWood = s.number == 21 || s.number == 22 || s.number == 23 || s.number == 30 ||
                                s.number == 31 || s.number == 32;
            if (isWood) {
                ++wood;
                EXPECT_FLOAT_EQ(s.volume, 0.04f);
            } else if (s.number >= 21 && s.number <= 44) {
                ++others;
            }
        }
        EXPECT_EQ(others, 0);
        if (world == 4) {
            EXPECT_EQ(wood, 0) << "silent in world 4";
            EXPECT_EQ(laughs, 0) << "and no laugh";
        } else {
            EXPECT_GE(wood, 4) << "two footfalls a run cycle over three cells";
            EXPECT_EQ(laughs, 1);
        }
        StoryTest::ResetStory();
    }
}
