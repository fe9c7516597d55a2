// The raccoon's reactions to the cells, through the real frame loop with the
// game's prefabs: ice chains and oil strips with their speeds, walkways and
// their switch, teleports (refused while the fox waits on the far end, the
// dissolve and the camera glide otherwise), mirror cubes, melting cells,
// death volumes and a forced move that runs into a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "board/GridScript.h"
#include "board/MeltingCellScript.h"
#include "board/TwoSidedMirrorCube.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"
#include "game/GameComponents.h"
#include "hero/HeroComponents.h"
#include "tests/game/HeroBoardFixture.h"
#include "tests/support/Harness.h"

namespace {

void RegisterAll(ew::ComponentRegistry& registry) {
    RegisterGameComponents(registry);
    RegisterHeroComponents(registry);
}

// The raccoon enters from (0, 1) onto (0, 0); the camera stands where the
// game's levels put it.
const char* const kHeroAndCamera =
    "place Hero @hero 0 0.5 1\n"
    "object Flow\n"
    "    component StandaloneLevelFlow\n"
    "object Camera @camera\n"
    "    tag MainCamera\n"
    "    position -7 4.3 -3\n"
    "    rotation 25 60.255 0\n"
    "    component Camera\n";

class HeroReaction : public ::testing::Test {
protected:
    CanvasRecorder canvas;
    CanvasCalls::Scoped installed{canvas};
    std::unique_ptr<ew::test::Harness> h;
    Controller* hero = nullptr;

    void SetUp() override {
        ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/hero.anim");
        ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/board.anim");
        ew::ModelLibrary& models = ew::ModelLibrary::Shared();
        if (models.directory() != EW_SOURCE_DIR "/assets/models")
            models.SetDirectory(EW_SOURCE_DIR "/assets/models");
        HeroBoard::ResetGameManager();
    }

    // Loads the board with the hero and waits for play to begin.
    void Load(const std::string& board) {
        h = std::make_unique<ew::test::Harness>(RegisterAll);
        auto config = ew::InputConfig::LoadFile(EW_SOURCE_DIR "/assets/input/controls.cfg");
        ASSERT_TRUE(config);
        ew::Input::SetConfig(*config);
        ew::SceneLoadResult result = h->LoadText(board + kHeroAndCamera);
        ASSERT_TRUE(result) << result.error;
        hero = h->Get<Controller>("hero");
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(h->StepUntil([] { return GameManager::GameState == States::Game; }, 300));
        Idle();
    }

    // Holds a direction button (camera Forward: +x is (0, 1), +z is (-1, 0),
    // -z is (1, 0)) until the move has begun.
    void Walk(int hButton, int vButton) {
        GameManager::MobileMoving = true;
        GameManager::MobileMoveH = hButton;
        GameManager::MobileMoveV = vButton;
        ASSERT_TRUE(h->StepUntil([&] { return hero->moving(); }, 30));
        GameManager::MobileMoving = false;
        GameManager::MobileMoveH = GameManager::MobileMoveV = 0;
    }
    bool Busy() const {
        return hero->moving() || hero->_sliding || hero->_oil || hero->_travalator || hero->_isTeleporting;
    }
    void Idle() {
        h->Step(3);
        ASSERT_TRUE(h->StepUntil([&] { return !Busy(); }, 600));
        h->Step(30);
    }
    ew::Vector3 Pos() const { return hero->transform().position(); }
    ew::Vector3 Velocity() const { return hero->gameObject().GetComponent<ew::Rigidbody>()->velocity; }
    // The cell the hero stands on, as "x,z".
    std::string Cell() const {
        return std::to_string(static_cast<int>(std::lround(Pos().x))) + "," +
               std::to_string(static_cast<int>(std::lround(Pos().z)));
    }
    // Steps until the hero is past `x` along +x (or `z` along -z) and returns its velocity then.
    ew::Vector3 VelocityPastX(float x) {
        EXPECT_TRUE(h->StepUntil([&] { return Pos().x > x; }, 300));
        return Velocity();
    }
};

// A 7 x 3 stone floor from x -1 to 5 and z -2 to 0, with '.' left for the
// cells a test places itself.
std::string Floor(const std::string& rowZ0,
                  const std::string& rowZm1 = "=======", const std::string& rowZm2 = "=======") {
    return "legend = CellStone\n"
           "map 0 origin -1 -2\n"
           "    =======\n" +  // z = 1: the entry
           ("    " + rowZ0 + "\n") +
           ("    " + rowZm1 + "\n") + ("    " + rowZm2 + "\n");
}

TEST_F(HeroReaction, IceChainPushesByEachCellsOwnSlideAtAThirdOfTheSpeed) {
    // (1, 0) pushes on along +x, (2, 0) turns the hero toward -z.
    Load(Floor("==..===") + "place SlidingCell 1 0 0 SlidingPos=[1 0]\nplace SlidingCell 2 0 0\n");
    Walk(0, 1);
    const ew::Vector3 v = VelocityPastX(1.3f);
    EXPECT_TRUE(hero->_sliding);
    EXPECT_NEAR(v.x, 3.0f * 0.35f, 1e-4f);
    EXPECT_EQ(v.z, 0.0f);
    ASSERT_TRUE(h->StepUntil([&] { return Pos().z < -0.3f; }, 300));
    EXPECT_NEAR(Velocity().z, -3.0f * 0.35f, 1e-4f);
    EXPECT_EQ(Velocity().x, 0.0f);
    Idle();
    EXPECT_EQ(Cell(), "2,-1");
    EXPECT_EQ(hero->TriggerCount("Sliding"), 2);
    EXPECT_EQ(canvas.Count(GameManager::SOUND_RACCOON_SLIDING), 2);
    // Control is back: the next press walks.
    Walk(0, 1);
    Idle();
    EXPECT_EQ(Cell(), "3,-1");
}

TEST_F(HeroReaction, OilStripCarriesTheHeroPastItsEndFacingTheSameWay) {
    Load(Floor("==...==") + "place OilCell 1 0 0\nplace OilCell 2 0 0\nplace OilCell 3 0 0\n");
    Walk(0, 1);
    const ew::Vector3 v = VelocityPastX(2.3f);
    EXPECT_TRUE(hero->_oil);
    EXPECT_NEAR(v.x, 3.0f * 0.4f, 1e-4f);
    ASSERT_TRUE(h->StepUntil([&] { return !Busy(); }, 300));
    EXPECT_EQ(Cell(), "4,0");
    // Still facing +x (heading 90) when the slide ends.
    EXPECT_NEAR(hero->transform().eulerAngles().y, 90.0f, 0.5f);
    EXPECT_EQ(hero->oldMoveVSign(), 1);
    EXPECT_EQ(hero->TriggerCount("Sliding"), 3);
}

TEST_F(HeroReaction, ForcedMoveIntoAWallEndsAndHandsControlBack) {
    // The oil would carry the hero on to (3, 0), where a block stands.
    Load(Floor("==..===") + "place OilCell 1 0 0\nplace OilCell 2 0 0\nplace CellStone 3 1 0\n");
    Walk(0, 1);
    Idle();
    EXPECT_EQ(Cell(), "2,0");
    EXPECT_FALSE(hero->_oil);
    Walk(1, 0);  // toward -z
    Idle();
    EXPECT_EQ(Cell(), "2,-1");
}

// Two walkways along +z at (1, -1) and (1, 0) and their switch at (-1, 0).
class HeroWalkway : public HeroReaction, public ::testing::WithParamInterface<bool> {};

TEST_P(HeroWalkway, TwoWalkwaysCarryTwoCellsAndTheSwitchReversesThem) {
    const bool reversed = GetParam();
    Load(Floor(".=.====", "==.====") +
         "place TravalatorCell @w1 1 0 -1\n"
         "place TravalatorCell @w2 1 0 0\n"
         "place TravalatorSwitch -1 0 0 Travalators=[@w1, @w2]\n");
    if (reversed) {
        Walk(0, -1);  // onto the switch and back
        Idle();
        ASSERT_EQ(Cell(), "-1,0");
        Walk(0, 1);
        Idle();
        // Onto (1, 0): the belts now run toward -z, two cells down to (1, -2).
        Walk(0, 1);
        ASSERT_TRUE(h->StepUntil([&] { return hero->_travalator && Pos().z < -0.3f; }, 300));
        EXPECT_NEAR(Velocity().z, -3.0f * 1.2f, 1e-4f);
        EXPECT_EQ(hero->oldMoveHSign(), -1) << "turned to the belt's way, -z";
        Idle();
        EXPECT_EQ(Cell(), "1,-2");
        return;
    }
    Walk(1, 0);
    Idle();
    ASSERT_EQ(Cell(), "0,-1");
    // Onto (1, -1): up the belts to (1, 1).
    Walk(0, 1);
    ASSERT_TRUE(h->StepUntil([&] { return hero->_travalator && Pos().z > -0.7f; }, 300));
    EXPECT_NEAR(Velocity().z, 3.0f * 1.2f, 1e-4f);
    EXPECT_EQ(hero->oldMoveHSign(), 1) << "turned to the belt's way, +z";
    EXPECT_EQ(hero->oldMoveVSign(), 0);
    Idle();
    EXPECT_EQ(Cell(), "1,1");
}

INSTANTIATE_TEST_SUITE_P(Switch, HeroWalkway, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Reversed" : "AsLaid"; });

// A teleport pair: (1, 0) sends to (4, -2).
const char* const kTeleports =
    "place TeleportCell @a 1 0 0 teleportCube=@b\n"
    "place TeleportCell @b 4 0 -2 teleportCube=@a\n";

TEST_F(HeroReaction, TeleportIsRefusedWhileTheFoxStandsOnThePartner) {
    Load(Floor("==.====", "=======", "=====.=") + kTeleports +
         "object Fox @fox\n"
         "    position 4.2 0.5 -1.8\n");
    hero->Fox = *h->ById("fox");
    Walk(0, 1);
    Idle();
    EXPECT_EQ(Cell(), "1,0");
    EXPECT_EQ(canvas.Count(GameManager::SOUND_TELEPORT), 0);
    // The fox steps away; the next arrival sends the hero.
    h->ById("fox")->transform().SetPosition({3.0f, 0.5f, -2.0f});
    Walk(0, -1);
    Idle();
    Walk(0, 1);
    Idle();
    EXPECT_EQ(Cell(), "4,-2");
}

TEST_F(HeroReaction, TeleportDissolvesGlidesTheCameraAndReappears) {
    Load(Floor("==.====", "=======", "=====.=") + kTeleports);
    ew::MeshRenderer* part = hero->gameObject().GetComponentInChildren<ew::MeshRenderer>();
    ASSERT_NE(part, nullptr);
    const std::string shader = part->material(0).shader();
    ew::Transform& camera = h->ById("camera")->transform();

    Walk(0, 1);
    ASSERT_TRUE(h->StepUntil([&] { return hero->_isTeleporting; }, 120));
    EXPECT_EQ(canvas.Count(GameManager::SOUND_TELEPORT), 1);
    EXPECT_EQ(hero->teleportPosition(), ew::Vector3(4.0f, 0.0f, -2.0f));
    const std::int64_t start = h->world().clock().fixedStepCount;
    EXPECT_EQ(part->material(0).shader(), "Dissolve");

    // Half-way through the dissolve.
    ASSERT_TRUE(h->StepUntil([&] { return h->world().clock().fixedStepCount >= start + 12; }, 60));
    const float half = part->material(0).GetFloat("_Dissitive");
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);
    EXPECT_EQ(part->material(0).GetFloat("_Dissolve"), half);
    EXPECT_EQ(Cell(), "1,0");

    // The glide: moved while unseen, the camera on its way.
    ASSERT_TRUE(h->StepUntil([&] { return h->world().clock().fixedStepCount >= start + 32; }, 60));
    EXPECT_EQ(Cell(), "4,-2");
    EXPECT_EQ(part->material(0).GetFloat("_Dissitive"), 1.0f);
    const ew::Vector3 end = Pos() + hero->camPosition();
    EXPECT_GT(glm::length(camera.position() - end), 0.5f);

    ASSERT_TRUE(h->StepUntil([&] { return !hero->_isTeleporting; }, 120));
    const std::int64_t steps = h->world().clock().fixedStepCount - start;
    EXPECT_GE(steps, 74);
    EXPECT_LE(steps, 77);
    EXPECT_EQ(part->material(0).shader(), shader);
    EXPECT_EQ(part->material(0).GetFloat("_Dissitive"), 0.0f);
    EXPECT_LT(glm::length(camera.position() - (Pos() + hero->camPosition())), 0.05f);
    // The hero is free again on the far end.
    Walk(0, -1);
    Idle();
    EXPECT_EQ(Cell(), "3,-2");
}

TEST_F(HeroReaction, MirrorTopTurnsAQuarterEachTimeTheHeroLeaves) {
    Load(Floor("==.====") + "place MirrorCell @m 1 0 0\n");
    TwoSidedMirrorCube* mirror = h->Get<TwoSidedMirrorCube>("m");
    ASSERT_TRUE(mirror && mirror->TurnTop);
    const ew::Quaternion start = mirror->TurnTop->rotation();
    const auto turned = [&] {
        const ew::Quaternion q = glm::inverse(start) * mirror->TurnTop->rotation();
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w))));
    };
    Walk(0, 1);  // on
    Idle();
    EXPECT_NEAR(turned(), 0.0f, 1e-3f) << "arriving turns nothing";
    Walk(0, 1);  // off
    Idle();
    EXPECT_NEAR(turned(), 90.0f, 0.01f);
    Walk(0, -1);  // on and off again
    Idle();
    Walk(0, -1);
    Idle();
    EXPECT_EQ(Cell(), "0,0");
    EXPECT_NEAR(turned(), 180.0f, 0.01f);
}

TEST_F(HeroReaction, MeltingCellBreaksOnItsLastExit) {
    Load(Floor("==.====") + "place MeltingCell @c 1 0 0 MeltingLevel=2\n");
    MeltingCellScript* cell = h->Get<MeltingCellScript>("c");
    ASSERT_NE(cell, nullptr);
    // A solid box to stand on and a trigger above it to feel the hero.
    ASSERT_EQ(cell->gameObject().GetComponents<ew::Collider>().size(), 2u);
    Walk(0, 1);
    Idle();
    Walk(0, 1);
    Idle();
    EXPECT_FALSE(cell->broken()) << "one crossing left";
    Walk(0, -1);
    Idle();
    EXPECT_FALSE(cell->broken()) << "standing on it is safe";
    Walk(0, -1);
    Idle();
    EXPECT_EQ(Cell(), "0,0");
    EXPECT_TRUE(cell->broken());
    // Nothing carries the hero over it any more.
    GameManager::MobileMoving = true;
    GameManager::MobileMoveV = 1;
    h->Step(30);
    EXPECT_EQ(Cell(), "0,0");
}

TEST_F(HeroReaction, DeathVolumeRestartsOnceForAllTheHerosBoxes) {
    Load(Floor("=======") +
         "object Death\n"
         "    tag DeathBox\n"
         "    position 1 1 0\n"
         "    component BoxCollider\n"
         "        isTrigger true\n"
         "        size 0.8 1 0.8\n");
    Walk(0, 1);
    h->Step(40);
    EXPECT_EQ(canvas.restarts, std::vector<bool>{true});
}

TEST_F(HeroReaction, SwitchPressesWithTheHeroAndLiftsBehindIt) {
    Load(Floor("==.====") +
         "place CellSwitch @sw 1 0 0 Gates=[@gate]\n"
         "place FloorGrid @gate 1 0 -2 yaw=90 state=Closed\n");
    GridScript* gate = h->Get<GridScript>("gate");
    Walk(0, 1);
    Idle();
    EXPECT_EQ(gate->state, GridScript::GateState::Opened);
    Walk(0, 1);  // off: the gate stays open
    Idle();
    EXPECT_EQ(gate->state, GridScript::GateState::Opened);
    Walk(0, -1);  // on again: it closes
    Idle();
    EXPECT_EQ(gate->state, GridScript::GateState::Closed);
}

// Found by the soak: a level switched away under a hero standing on a switch
// ended the contact, and the switch, already inactive, logged that its button
// routine could not start.
TEST_F(HeroReaction, ASwitchThatGoesAwayUnderTheHeroIsLeftQuietly) {
    Load(Floor("==.====") +
         "place CellSwitch @sw 1 0 0 Gates=[@gate]\n"
         "place FloorGrid @gate 1 0 -2 yaw=90 state=Closed\n");
    Walk(0, 1);
    Idle();
    ASSERT_EQ(h->Get<GridScript>("gate")->state, GridScript::GateState::Opened);
    ew::LogCapture capture;
    h->ById("sw")->SetActive(false);
    h->Step(5);
    EXPECT_EQ(capture.Count(ew::LogLevel::Error), 0)
        << (capture.Entries().empty() ? "" : capture.Entries()[0].message);
}

TEST_F(HeroReaction, EntryGateSwitchClosesTheWayBackOnce) {
    Load(Floor("==.====") +
         "place EnterGateSwitch @sw 1 0 0 gate=@entry\n"
         "place EntryGate @entry 0 0 0 yaw=90\n");
    GridScript* gate = h->Get<GridScript>("entry");
    ew::GameObject* sw = h->ById("sw");
    Walk(0, 1);
    Idle();
    Walk(0, 1);
    Idle();
    EXPECT_EQ(Cell(), "2,0");
    EXPECT_TRUE(gate->closed());
    // The way back over the switch is shut.
    GameManager::MobileMoving = true;
    GameManager::MobileMoveV = -1;
    h->Step(30);
    GameManager::MobileMoving = false;
    GameManager::MobileMoveV = 0;
    EXPECT_EQ(Cell(), "2,0");
    // A later entry does not toggle the gate open again.
    hero->CellTriggerEnter(*sw->GetComponent<ew::Collider>());
    h->Step(60);
    EXPECT_TRUE(gate->closed());
}

// A sliding cell without a push and a walkway without a direction would
// start a move that ends where it begins and reacts again at once.
class HeroNoPush : public HeroReaction, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeroNoPush, CellWithoutADirectionCarriesNobody) {
    ew::LogCapture capture;  // the walkway reports its missing direction
    Load(Floor("==.====") + GetParam());
    Walk(0, 1);
    Idle();
    EXPECT_EQ(Cell(), "1,0");
    EXPECT_FALSE(Busy());
    Walk(0, 1);
    Idle();
    EXPECT_EQ(Cell(), "2,0");
}

INSTANTIATE_TEST_SUITE_P(Cells, HeroNoPush,
                         ::testing::Values("place SlidingCell 1 0 0 SlidingPos=[0.5 0]\n",
                                           "place TravalatorCell 1 0 0 _walkingCoordZ=0\n"));

}  // namespace
