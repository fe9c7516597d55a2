// The angler battle: the castle won and lost through the real loop, and the
// angler's rules on small boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "board/GridScript.h"
#include "characters/AnglerBattleController.h"
#include "characters/CharacterStep.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "hero/Controller.h"
#include "tests/characters/StoryFixture.h"

namespace {

class AnglerBattle : public StoryTest {};

CellCoord CellOf(const ew::GameObject& o) {
    return RoundedCell(o.transform().position());
}

}  // namespace

TEST_F(AnglerBattle, LockedInItsCageTheAnglerStopsAndTheClosingDialogFinishesTheLevel) {
    ew::test::Harness h(RegisterAllComponents);
    StoryCanvas& canvas = StoryCanvas::Make(h);
    CanvasCalls::Scoped on{canvas};
    canvas.lines = {"DIALOG_3_20_2_1"};
    Place(3, 20);
    Play(h, "test-angler-castle", "test-angler-won");
    AnglerBattleController* angler = h.Get<AnglerBattleController>("angler");
    ew::GameObject* bullet = h.ById("bullet");
    ASSERT_TRUE(angler && bullet);
    EXPECT_FALSE(bullet->activeSelf()) << "hidden until the first shot";
    EXPECT_EQ(angler->gatesObjects().size(), 4u);

    // One cell, three seconds of aim, the shot; the raccoon has stepped aside
    // and the bullet flies on into the far wall.
    ASSERT_TRUE(h.StepUntil([&] { return angler->animation().TriggerCount("Shoot") == 1; }, 300));
    EXPECT_EQ(CellOf(angler->gameObject()), (CellCoord{-1, -5}));
    EXPECT_GE(angler->aimedFor(), 3.0f);
    EXPECT_EQ(canvas.Count(GameManager::SOUND_ANGLER_SHOT), 1);
    EXPECT_GE(canvas.Count(GameManager::SOUND_ANGLER_MOVE), 1);
    ASSERT_TRUE(h.StepUntil([&] { return bullet->activeSelf(); }, 60));
    ASSERT_TRUE(h.StepUntil([&] { return !bullet->activeSelf(); }, 120));
    EXPECT_GT(bullet->transform().position().z, 1.0f) << "it met the wall at z 1.5, not the raccoon";

    // Into the cage; the raccoon on the switch shuts the four gates and the
    // second shot stops at the north one.
    ASSERT_TRUE(h.StepUntil([&] { return angler->animation().TriggerCount("Shoot") == 2; }, 400));
    EXPECT_EQ(CellOf(angler->gameObject()), (CellCoord{-1, -4}));
    for (const char* g : {"gateNorth", "gateSouth", "gateWest", "gateEast"})
        EXPECT_TRUE(h.Get<GridScript>(g)->closed()) << g;
    ASSERT_TRUE(h.StepUntil([&] { return bullet->activeSelf(); }, 60));
    ASSERT_TRUE(h.StepUntil([&] { return !bullet->activeSelf(); }, 60));
    EXPECT_NEAR(bullet->transform().position().z, -2.6f, 0.2f) << "stopped at the north gate (z -2.5)";

    // At the end of the shot there is no way out: locked in.
    ASSERT_TRUE(h.StepUntil([&] { return angler->trapped(); }, 120));
    EXPECT_EQ(angler->gates().size(), 8u);
    EXPECT_EQ(canvas.Parts(), std::vector<int32_t>{2});
    EXPECT_TRUE(canvas.requests[0].opened);
    EXPECT_EQ(canvas.requests[0].key, "DIALOG_3_20_2_1");
    EXPECT_EQ(GameManager::GameState, States::Dialog);
    EXPECT_EQ(angler->RoutineCount(), 0u) << "every routine of the angler stopped";
    const ew::Vector3 caged = angler->transform().position();

    // The player closes the dialog: the level is finished.
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::EndLevel; }, 60));
    EXPECT_EQ(canvas.levelEndPanels, 1);
    EXPECT_TRUE(SaveLoadScript::Nodes.Map3[19]);
    h.Step(240);
    EXPECT_EQ(angler->transform().position(), caged);
    EXPECT_EQ(angler->animation().TriggerCount("Shoot"), 2);
    EXPECT_TRUE(canvas.delayedRestarts.empty());
    EXPECT_EQ(canvas.Count(GameManager::SOUND_RACCOON_DIE), 0);
}

TEST_F(AnglerBattle, TheShotCatchesTheRaccoonStandingInLine) {
    ew::test::Harness h(RegisterAllComponents);
    StoryCanvas& canvas = StoryCanvas::Make(h);
    CanvasCalls::Scoped on{canvas};
    Place(3, 20);
    Play(h, "test-angler-castle", "test-angler-shot");
    AnglerBattleController* angler = h.Get<AnglerBattleController>("angler");
    Controller* hero = h.Get<Controller>("hero");
    ew::GameObject* bullet = h.ById("bullet");
    ASSERT_TRUE(angler && hero && bullet);

    ASSERT_TRUE(h.StepUntil([&] { return !canvas.delayedRestarts.empty(); }, 400));
    EXPECT_EQ(canvas.delayedRestarts, std::vector<float>{1.5f});
    EXPECT_EQ(angler->animation().TriggerCount("Shoot"), 1) << "the first shot";
    EXPECT_EQ(CellOf(hero->gameObject()), (CellCoord{-1, 0}));
    EXPECT_FALSE(bullet->activeSelf()) << "the bullet stops in the raccoon";
    EXPECT_EQ(hero->TriggerCount("Dying"), 1);
    EXPECT_EQ(canvas.Count(GameManager::SOUND_RACCOON_DIE), 1);
    EXPECT_TRUE(angler->caught());
    EXPECT_EQ(GameManager::GameState, States::Restart);
    EXPECT_TRUE(canvas.dialogs.empty());
}

namespace {

// A small board: a row of metal cells from x = -3 to 3 at z = -3, the angler
// on one of them, a stand-in raccoon off the field (no way to it) and four
// castle gates on cells of their own at z = 6, `closed` of them closed.
class AnglerBoard : public AnglerBattle {
protected:
    AnglerBattleController* Load(ew::test::Harness& h, float x, float z, int closed,
                                 const std::string& extra = "", const std::string& anglerValues = "") {
        GameManager::GameState = States::Game;
        std::string text = "object Field @field\n";
        for (int cx = -3; cx <= 3; ++cx)
            text += "    place CellMetal " + std::to_string(cx) + " 0 -3\n";
        for (int g = 0; g < 4; ++g) {
            text += "place CellMetal " + std::to_string(2 * g) + " 0 6 yaw=0\n";
            text +=
                "    place CastleGate 0 0 0.5 state=" + std::string(g < closed ? "Closed" : "Opened") + "\n";
        }
        char angler[200];
        std::snprintf(angler, sizeof angler,
                      "place Angler @angler %g 0.5 %g Raccoon=@raccoon CellsTransform=[@field] %s\n",
                      static_cast<double>(x), static_cast<double>(z), anglerValues.c_str());
        text += angler;
        text += "object Raccoon @raccoon\n    tag Player\n    position 0 0.5 20\n" + extra;
        if (!h.LoadText(text)) return nullptr;
        return h.Get<AnglerBattleController>("angler");
    }
};

}  // namespace

TEST_F(AnglerBoard, LockedInOnlyInTheCageWithFourGatesClosed) {
    struct Case {
        float x, z;
        int closed;
        bool trapped;
    };
    for (const Case c : {Case{0, -3, 4, true}, Case{-1, -3, 4, true}, Case{1, -3, 4, false},
                         Case{0, -3, 3, false}, Case{-2, -3, 4, false}, Case{-0.5f, -3.5f, 4, true},
                         Case{0, -4, 4, true}, Case{0, -4.01f, 4, false}, Case{0.01f, -3, 4, false}}) {
        CharacterCanvas canvas;  // a canvas without the dialog panel
        CanvasCalls::Scoped on{canvas};
        ew::test::Harness h(RegisterAllComponents);
        Place(3, 20);
        AnglerBattleController* angler = Load(h, c.x, c.z, c.closed);
        ASSERT_TRUE(angler);
        h.Step(2);
        EXPECT_EQ(angler->gates().size(), static_cast<std::size_t>(2 * c.closed));
        EXPECT_EQ(angler->trapped(), c.trapped) << c.x << ", " << c.z << " with " << c.closed << " closed";
        EXPECT_EQ(canvas.dialogs, c.trapped ? std::vector<int32_t>{2} : std::vector<int32_t>{});
        // No panel to close it: 3-20 ends at once.
        EXPECT_EQ(GameManager::GameState, c.trapped ? States::EndLevel : States::Game);
        StoryTest::ResetStory();
    }
}

TEST_F(AnglerBoard, WalksBlocksBeforeShootCellsBetweenShotsAndAimsTheFullTime) {
    // 0 counts as 1 (with a warning): the angler would jump a cell ahead.
    for (const int blocks : {1, 2, 0}) {
        CharacterCanvas canvas;
        CanvasCalls::Scoped on{canvas};
        ew::test::Harness h(RegisterAllComponents);
        Place(3, 5);
        // The raccoon at the row's west end: the angler swims toward it.
        AnglerBattleController* angler = Load(h, 3, -3, 0, "", "BlocksBeforeShoot=" + std::to_string(blocks));
        ASSERT_TRUE(angler);
        h.ById("raccoon")->transform().SetPosition({-3.0f, 0.5f, -3.0f});
        ASSERT_TRUE(h.StepUntil([&] { return angler->shooting(); }, 400));
        const int expected = std::max(blocks, 1);
        EXPECT_EQ(angler->transform().position().x, 3.0f - static_cast<float>(expected));
        EXPECT_EQ(angler->blocksPassed(), expected);
        // Already facing the raccoon (its face at -x: yaw 90), it still aims
        // for the whole three seconds.
        EXPECT_FLOAT_EQ(CharacterStep::NormalizeYaw(angler->transform().eulerAngles().y), 90.0f);
        const std::int64_t aimStart = h.frame();
        ASSERT_TRUE(h.StepUntil([&] { return canvas.Count(GameManager::SOUND_ANGLER_SHOT) == 1; }, 400));
        EXPECT_GE(angler->aimedFor(), 3.0f);
        EXPECT_NEAR(static_cast<double>(h.frame() - aimStart), 180.0, 2.0) << "three seconds of 60 frames";
        EXPECT_FLOAT_EQ(CharacterStep::NormalizeYaw(angler->transform().eulerAngles().y), 90.0f);
        ASSERT_TRUE(h.StepUntil([&] { return !angler->shooting(); }, 120)) << "GoContinue at the clip's end";
        EXPECT_EQ(angler->blocksPassed(), 0);
        ASSERT_TRUE(h.StepUntil([&] { return angler->shooting(); }, 400));
        EXPECT_EQ(angler->transform().position().x, 3.0f - 2.0f * static_cast<float>(expected));
    }
}

TEST_F(AnglerBoard, ItsBulletFliesThroughOrbsAndTheAnglerAndStopsAtAnythingElse) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    Place(3, 5);
    // Aimed along -x (face toward -x): an orb at x 1, another angler-tagged
    // box at x 0, a wall at x -2.
    AnglerBattleController* angler =
        Load(h, 3, -3, 0,
             "place AnglerBullet @bullet 0 0 0\n"
             "object Orb @orb\n    tag Orb\n    position 1 0.95 -3\n"
             "    component BoxCollider\n        isTrigger true\n        size 0.4 0.4 0.4\n"
             "object Other @other\n    tag Angler\n    position 0 0.95 -3\n"
             "    component BoxCollider\n        size 0.5 0.5 0.5\n"
             "place CastleWall @wall -2 1 -3\n");
    ASSERT_TRUE(angler);
    ew::GameObject* bullet = h.ById("bullet");
    angler->Bullet = ew::Ref<ew::GameObject>(bullet);
    GameManager::GameState = States::Menu;  // the angler stays where it is
    angler->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    angler->AddBullet();
    EXPECT_TRUE(bullet->activeSelf());
    EXPECT_EQ(bullet->transform().position(), angler->transform().position());
    const ew::Vector3 v = bullet->GetComponent<ew::Rigidbody>()->velocity;
    EXPECT_NEAR(v.x, -5.0f, 1e-5f) << "out of its face, at BulletSpeed";
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
    ASSERT_TRUE(h.StepUntil([&] { return bullet->transform().position().x < -0.5f; }, 120));
    EXPECT_TRUE(bullet->activeSelf()) << "through the orb and the angler-tagged box";
    ASSERT_TRUE(h.StepUntil([&] { return !bullet->activeSelf(); }, 60));
    EXPECT_NEAR(bullet->transform().position().x, -1.5f, 0.15f) << "stopped at the wall's face";
    EXPECT_FALSE(angler->caught());
}

TEST_F(AnglerBoard, AMoveOfSeveralCellsStopsOnTheFirstToShoot) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    AnglerBattleController* angler = Load(h, -3, -3, 0);
    ASSERT_TRUE(angler);
    GameManager::GameState = States::Menu;  // no search of its own
    angler->StartRoutine(CharacterStep::HeroGo(*angler, 1, -3));
    h.Step(20);
    EXPECT_FLOAT_EQ(CharacterStep::NormalizeYaw(angler->transform().eulerAngles().y), 270.0f)
        << "toward +x its forward axis points -x";
    ASSERT_TRUE(h.StepUntil([&] { return angler->shooting(); }, 200));
    EXPECT_FALSE(angler->moving());
    EXPECT_EQ(angler->transform().position().x, -2.0f) << "stopped on the one cell it passed";
    h.Step(30);
    EXPECT_EQ(angler->transform().position().x, -2.0f);

    // After its shot, sent to its own cell it faces yaw 0 and arrives at once.
    ASSERT_TRUE(h.StepUntil([&] { return !angler->shooting(); }, 300));
    angler->StartRoutine(CharacterStep::HeroGo(*angler, -2, -3));
    h.Step(20);
    EXPECT_FLOAT_EQ(CharacterStep::NormalizeYaw(angler->transform().eulerAngles().y), 0.0f);
    EXPECT_FALSE(angler->moving());
}

TEST_F(AnglerBoard, ATouchKillsTheRaccoonOnceAndAGateWaitsForTheAnglerUnderIt) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    Place(3, 5);
    // A castle gate on the edge between (0, -3) and (1, -3).
    AnglerBattleController* angler = Load(h, 0.5f, -3, 0, "place CastleGate @edgeGate 0.5 0 -3 yaw=90\n");
    ASSERT_TRUE(angler);
    GameManager::GameState = States::Menu;
    h.Step(2);
    GridScript* gate = h.Get<GridScript>("edgeGate");
    ASSERT_TRUE(gate);
    gate->ChangeState(false);
    h.Step(10);
    EXPECT_EQ(gate->state, GridScript::GateState::Opened) << "the angler is under it";
    angler->transform().SetPosition({2.0f, 0.5f, -3.0f});
    h.Step(3);
    EXPECT_EQ(gate->state, GridScript::GateState::Closed);

    // The raccoon's boxes reach into the angler one after another: one kill.
    ew::GameObject* raccoon = h.ById("raccoon");
    raccoon->AddComponent<ew::BoxCollider>().size = ew::Vector3(0.5f);
    raccoon->transform().SetPosition({2.0f, 0.9f, -3.0f});
    h.Step(3);
    raccoon->transform().SetPosition({2.0f, 0.9f, 5.0f});
    h.Step(3);
    raccoon->transform().SetPosition({2.0f, 0.9f, -3.0f});
    h.Step(3);
    EXPECT_TRUE(angler->caught());
    EXPECT_EQ(canvas.delayedRestarts, std::vector<float>{1.5f});
    EXPECT_EQ(canvas.Count(GameManager::SOUND_RACCOON_DIE), 1);
}
