// The fox battle: the arena won through the real loop, and the fox's rules
// on small boards.
#include <gtest/gtest.h>

#include "board/GridScript.h"
#include "characters/CharacterStep.h"
#include "characters/FoxBattleController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "hero/Controller.h"
#include "tests/characters/CharacterFixture.h"

namespace {

class FoxBattle : public CharacterTest {};

using Platforms = FoxBattleController::Platforms;

}  // namespace

TEST_F(FoxBattle, WonFromTheOpeningToTheFoxsFinishWithTheBaseGatesClosed) {
    CharacterCanvas canvas;
    canvas.dialogsOpen = true;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    Play(h, "test-fox-battle", "test-fox-battle");
    FoxBattleController* fox = h.Get<FoxBattleController>("fox");
    Controller* hero = h.Get<Controller>("hero");
    ASSERT_TRUE(fox && hero);

    // The opening: the camera flies to the fox and dialog 1 opens; nothing
    // moves until the player closes it.
    h.Step(120);
    EXPECT_EQ(canvas.dialogs, std::vector<int32_t>{1});
    EXPECT_TRUE(GameManager::FoxTalk);
    EXPECT_EQ(GameManager::GameState, States::GameStart);
    EXPECT_EQ(fox->animation().TriggerCount("Laugh"), 0);
    GameManager::FoxTalk = false;  // the player closes the dialog
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::Game; }, 200));
    EXPECT_EQ(fox->animation().TriggerCount("Laugh"), 1) << "the laugh whose end calls FoxMove";
    EXPECT_EQ(canvas.Count(GameManager::SOUND_FOX_LAUGH), 1);
    EXPECT_EQ(canvas.interfaceShown, 1);

    // Two base grids closed and the raccoon on the base: off through T2 to
    // platform 3, where it calls at the switch.
    ASSERT_TRUE(h.StepUntil([&] { return fox->platformFox() == Platforms::Platform3; }, 400));
    EXPECT_EQ(fox->gates().size(), 4u);
    ASSERT_TRUE(h.StepUntil([&] { return fox->switching(); }, 200));
    EXPECT_EQ(RoundedCell(fox->transform().position()), (CellCoord{0, 9}));
    EXPECT_GE(fox->animation().TriggerCount("Switch"), 1);

    // The raccoon follows and stands on the platform's one teleport: the fox
    // hides at the save point, then, the landing free, flees back to the
    // base and runs for its finish.
    ASSERT_TRUE(h.StepUntil(
        [&] {
            return RoundedCell(fox->transform().position()) == CellCoord{-1, 9};
        },
        300));
    EXPECT_FALSE(fox->switching());
    ASSERT_TRUE(h.StepUntil([&] { return fox->platformFox() == Platforms::PlatformBase; }, 400));
    EXPECT_EQ(fox->platformRaccoon(), Platforms::Platform3);
    ASSERT_TRUE(h.StepUntil([&] { return fox->finished(); }, 300));
    EXPECT_TRUE(fox->goToFinish());
    EXPECT_EQ(RoundedCell(fox->transform().position()), (CellCoord{0, 0}));
    h.Step(20);
    EXPECT_EQ(fox->transform().eulerAngles().y, 180.0f) << "turned to face the way the raccoon comes";
    EXPECT_EQ(fox->animation().TriggerCount("Laugh"), 2);
    EXPECT_GE(canvas.Count(GameManager::SOUND_TELEPORT), 2);

    // Up to it from the south: caught, dialog 2.
    ASSERT_TRUE(h.StepUntil([&] { return fox->caught(); }, 400));
    EXPECT_EQ(hero->transform().position(), ew::Vector3(0.0f, hero->transform().position().y, -1.0f));
    EXPECT_EQ(canvas.dialogs, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(h.Get<GridScript>("g0")->closed());
    EXPECT_TRUE(h.Get<GridScript>("g1")->closed());
    EXPECT_FALSE(h.Get<GridScript>("g2")->closed());
    EXPECT_TRUE(canvas.delayedRestarts.empty());
    const int laughs = fox->animation().TriggerCount("Laugh");
    h.Step(120);
    EXPECT_EQ(canvas.dialogs.size(), 2u);
    EXPECT_EQ(fox->animation().TriggerCount("Laugh"), laughs) << "every routine stopped at the catch";
}

// A fox on its finish cell from the start, and a stand-in raccoon moved by hand.
class FoxAtFinish : public FoxBattle {
protected:
    void Load(ew::test::Harness& h, float raccoonX, float raccoonZ) {
        GameManager::LevelRestarted = true;  // no opening
        char text[512];
        std::snprintf(text, sizeof text,
                      "object Base @base\n"
                      "    place FloorCell 0 0 0\n"
                      "    place FloorCell 0 0 -1\n"
                      "place Fox @fox 0 0.5 0 Raccoon=@raccoon PlatformBaseTransform=[@base]\n"
                      "object Raccoon @raccoon\n"
                      "    tag Player\n"
                      "    position %g 0.5 %g\n",
                      static_cast<double>(raccoonX), static_cast<double>(raccoonZ));
        ASSERT_TRUE(h.LoadText(text));
    }
};

TEST_F(FoxAtFinish, RestartSkipsTheOpeningAndTheRaccoonInFrontCatchesTheFox) {
    struct Case {
        float x, z;
        bool caught;
    };
    for (const Case c : {Case{0.0f, -2.0f, true}, Case{0.0f, 0.0f, true}, Case{0.01f, -1.0f, false},
                         Case{0.0f, -2.5f, false}, Case{0.0f, 0.5f, false}}) {
        CharacterCanvas canvas;
        CanvasCalls::Scoped on{canvas};
        ew::test::Harness h(RegisterAllComponents);
        Load(h, 5.0f, 5.0f);  // far away: the chase still ends on (0, 0)
        FoxBattleController* fox = h.Get<FoxBattleController>("fox");
        ASSERT_TRUE(fox);
        h.Step(2);
        EXPECT_FALSE(GameManager::LevelRestarted);
        EXPECT_EQ(GameManager::GameState, States::Game);
        EXPECT_EQ(canvas.interfaceShown, 1);
        EXPECT_TRUE(fox->finished());
        EXPECT_FALSE(GameManager::FoxTalk);
        h.ById("raccoon")->transform().SetPosition({c.x, 0.5f, c.z});
        h.Step(20);
        EXPECT_EQ(fox->caught(), c.caught) << c.x << ", " << c.z;
        EXPECT_EQ(canvas.dialogs, c.caught ? std::vector<int32_t>{2} : std::vector<int32_t>{})
            << "no dialog 1 after a restart";
    }
}

TEST(CharacterStepTurn, TurnsTheShorterWayInTenSteps) {
    struct Case {
        float angle, yaw, step;
    };
    for (const Case c : {Case{270, 0, -9}, Case{0, 350, 1}, Case{90, 0, 9}, Case{180, 0, 18},
                         Case{0, 180, -18}, Case{180, 270, -9}}) {
        EXPECT_FLOAT_EQ(CharacterStep::TurnStep(c.angle, c.yaw), c.step) << c.angle << " from " << c.yaw;
    }
}

TEST_F(FoxBattle, MoveThatMeetsSomethingBacksOntoTheCellItLeft) {
    ew::test::Harness h(RegisterAllComponents);
    GameManager::GameState = States::Game;
    ASSERT_TRUE(
        h.LoadText("place FloorCell 0 0 0\n"
                   "place FloorCell 1 0 0\n"
                   "place FloorCell 2 0 0\n"
                   "place Fox @fox 0 0.5 0 yaw=90\n"
                   "object Wall\n"
                   "    position 0.45 1 0\n"
                   "    component BoxCollider\n"
                   "        size 0.1 1 1\n"));
    FoxBattleController* fox = h.Get<FoxBattleController>("fox");
    ASSERT_TRUE(fox);
    fox->StartRoutine(CharacterStep::HeroGo(*fox, 2, 0));
    ASSERT_TRUE(h.StepUntil([&] { return !fox->moving(); }, 200));
    EXPECT_EQ(fox->transform().position().x, 0.0f) << "back where it started";
    EXPECT_EQ(fox->transform().position().z, 0.0f);
    EXPECT_FLOAT_EQ(fox->transform().eulerAngles().y, 90.0f) << "still facing the way it went";
    EXPECT_EQ(fox->teleportNum(), -1);

    // Sent to its own cell, it turns to face -z and arrives at once.
    fox->StartRoutine(CharacterStep::HeroGo(*fox, 0, 0));
    h.Step(15);
    EXPECT_FALSE(fox->moving());
    EXPECT_FLOAT_EQ(CharacterStep::NormalizeYaw(fox->transform().eulerAngles().y), 180.0f);
}

TEST_F(FoxBattle, CutOffFromTeleportTwoItRunsForItsFinishAndKeepsRunning) {
    ew::test::Harness h(RegisterAllComponents);
    Play(h, "test-fox-battle", "");
    FoxBattleController* fox = h.Get<FoxBattleController>("fox");
    GridScript* gate2 = h.Get<GridScript>("g2");
    ASSERT_TRUE(fox && gate2);
    gate2->state = GridScript::GateState::Closed;  // T2's grid shut as well: no way to it
    // Without a canvas the opening dialog is skipped; play starts after the
    // flights and the laugh. The raccoon steps off the finish cell.
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::Game; }, 400));
    EXPECT_FALSE(GameManager::FoxTalk);
    EXPECT_FALSE(fox->goToFinish()) << "the raccoon stands on (0, 0)";
    ASSERT_TRUE(h.Input("0 key down Down\n6 key up Down\n"));
    ASSERT_TRUE(h.StepUntil([&] { return fox->goToFinish(); }, 120));
    // T2 open again does not call it back.
    gate2->state = GridScript::GateState::Opened;
    ASSERT_TRUE(h.StepUntil([&] { return fox->finished(); }, 200));
    EXPECT_EQ(RoundedCell(fox->transform().position()), (CellCoord{0, 0}));
    EXPECT_EQ(fox->platformFox(), Platforms::PlatformBase);
}
