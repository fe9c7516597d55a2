// Gates, their switches, the exit grid and the pit doors, run through the
// real frame loop from the board's prefabs.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/CellGateScript.h"
#include "board/CellParticles.h"
#include "board/CellPit.h"
#include "board/EnterGateScript.h"
#include "board/ExitGridScript.h"
#include "board/GridScript.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "tests/game/BoardFixture.h"

namespace {

using GateState = GridScript::GateState;

// The heights a gate passes through, one per physics step, until it stops.
std::vector<float> Track(BoardFixture& b, const GridScript& gate, int maxSteps = 80) {
    std::vector<float> heights{gate.height()};
    for (int i = 0; i < maxSteps; ++i) {
        b.Fixed(1);
        if (gate.height() == heights.back()) break;
        heights.push_back(gate.height());
    }
    return heights;
}

void ExpectStepsOf004(const std::vector<float>& heights) {
    for (std::size_t i = 1; i < heights.size(); ++i)
        EXPECT_NEAR(std::fabs(heights[i] - heights[i - 1]), 0.04f, 1e-4f) << "step " << i;
}

}  // namespace

TEST(GateTest, FloorGridOpensAtOnceSinksInStepsAndSoundsOnArrival) {
    BoardFixture b;
    b.Load("place FloorGrid @g 0 0 0 state=Closed\n");
    GridScript& gate = *b.h.Get<GridScript>("g");
    EXPECT_FLOAT_EQ(gate.height(), GridScript::FLOOR_CLOSED_Y);

    gate.ChangeState(false);
    EXPECT_EQ(gate.state, GateState::Opened);
    EXPECT_NEAR(gate.height(), 0.96f, 1e-5f);  // the first step is taken at once
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_DOOR_OPENS), 0);

    std::vector<float> heights = Track(b, gate);
    ExpectStepsOf004(heights);
    EXPECT_LE(heights.back(), GridScript::FLOOR_OPEN_Y);
    EXPECT_GT(heights.back(), GridScript::FLOOR_OPEN_Y - 0.04f);
    ASSERT_EQ(b.sounds.played.size(), 1u);
    EXPECT_EQ(b.sounds.played[0].number, GameManager::SOUND_DOOR_OPENS);
    EXPECT_FLOAT_EQ(b.sounds.played[0].volume, 0.1f);

    // Closing sounds at its start and rises back in the same steps.
    gate.ChangeState(false);
    EXPECT_EQ(gate.state, GateState::Closed);
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_DOOR_CLOSES), 1);
    heights = Track(b, gate);
    ExpectStepsOf004(heights);
    EXPECT_GE(heights.back(), GridScript::FLOOR_CLOSED_Y);
    EXPECT_LT(heights.back(), GridScript::FLOOR_CLOSED_Y + 0.04f);
}

TEST(GateTest, PlacedHeightsFollowStateAndKind) {
    BoardFixture b;
    b.Load(
        "place FloorGrid @fo 0 0 0\n"
        "place FloorGrid @fc 1 0 0 state=Closed\n"
        "place EntryGate @eo 2 0 0\n"
        "place EntryGate @ec 3 0 0 state=Closed\n");
    EXPECT_FLOAT_EQ(b.h.Get<GridScript>("fo")->height(), 0.15f);
    EXPECT_FLOAT_EQ(b.h.Get<GridScript>("fc")->height(), 1.0f);
    EXPECT_FLOAT_EQ(b.h.Get<GridScript>("eo")->height(), 2.58f);
    EXPECT_FLOAT_EQ(b.h.Get<GridScript>("ec")->height(), 1.2f);
    // x and z never change.
    EXPECT_FLOAT_EQ(b.h.ById("ec")->transform().position().x, 3.0f);
}

TEST(GateTest, GridWaitsForTheAnglerToLeave) {
    BoardFixture b;
    b.Load(
        "place FloorCell 0 0 0\n"
        "place FloorGrid @g 0 0 0\n"
        "object Angler @angler\n"
        "    tag Angler\n"
        "    position 0 0.9 0\n"
        "    component BoxCollider\n"
        "        size 0.6 0.8 0.6\n");
    GridScript& gate = *b.h.Get<GridScript>("g");
    b.Fixed(1);
    gate.ChangeState(false);
    b.Fixed(10);
    EXPECT_EQ(gate.state, GateState::Opened);  // what the path search reads meanwhile
    EXPECT_FLOAT_EQ(gate.height(), 0.15f);
    EXPECT_EQ(b.sounds.played.size(), 0u);

    b.h.ById("angler")->transform().SetPosition({3.0f, 0.9f, 0.0f});
    b.Fixed(1);
    EXPECT_EQ(gate.state, GateState::Closed);
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_DOOR_CLOSES), 1);
}

TEST(GateTest, SwitchTogglesItsGatesQuietlyAndIgnoresAPressWhileGoingDown) {
    BoardFixture b;
    b.Load(
        "place FloorGrid @g1 0 0 1 state=Closed\n"
        "place FloorGrid @g2 1 0 1\n"
        "place CellSwitch @sw 0 0 0 Gates=[@g1, @g2]\n");
    auto& sw = *b.h.Get<CellGateScript>("sw");
    GridScript& g1 = *b.h.Get<GridScript>("g1");
    GridScript& g2 = *b.h.Get<GridScript>("g2");
    const float rest = sw.butPosY();
    EXPECT_NEAR(rest, 0.52f, 1e-5f);

    sw.OnSwitch();
    EXPECT_EQ(g1.state, GateState::Opened);
    EXPECT_EQ(g2.state, GateState::Closed);
    b.Fixed(5);
    sw.OnSwitch();  // the button is still going down
    EXPECT_EQ(g1.state, GateState::Opened);
    EXPECT_EQ(g2.state, GateState::Closed);

    b.Fixed(30);
    EXPECT_FALSE(sw.switchingOn());
    EXPECT_NEAR(b.h.ById("sw")->transform().Find("Button")->position().y, rest - 0.045f, 0.003f);
    ASSERT_EQ(b.sounds.played.size(), 1u);  // only the switch's own click
    EXPECT_EQ(b.sounds.played[0].number, GameManager::SOUND_GATE);
    EXPECT_FLOAT_EQ(b.sounds.played[0].volume, 0.05f);

    // Off and on again toggles them back.
    sw.OffSwitch();
    b.Fixed(30);
    EXPECT_NEAR(b.h.ById("sw")->transform().Find("Button")->position().y, rest, 0.003f);
    sw.OnSwitch();
    EXPECT_EQ(g1.state, GateState::Closed);
    EXPECT_EQ(g2.state, GateState::Opened);
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_GATE), 2);
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_DOOR_OPENS) + b.sounds.Count(GameManager::SOUND_DOOR_CLOSES),
              0);
}

TEST(GateTest, EntryGateSwitchClosesTheGateBehindTheHeroOnce) {
    BoardFixture b;
    b.Load(
        "place EntryGate @g 0 0 1\n"
        "place EnterGateSwitch @sw 0 0 0 gate=@g\n");
    auto& sw = *b.h.Get<EnterGateScript>("sw");
    GridScript& gate = *b.h.Get<GridScript>("g");
    ASSERT_TRUE(sw.col);
    EXPECT_FALSE(sw.col->enabled());

    sw.OnSwitch();
    EXPECT_TRUE(sw.col->enabled());
    EXPECT_EQ(gate.state, GateState::Closed);
    const std::vector<float> heights = Track(b, gate);
    ExpectStepsOf004(heights);
    EXPECT_LE(heights.back(), GridScript::ENTER_CLOSED_Y);
    EXPECT_GT(heights.back(), GridScript::ENTER_CLOSED_Y - 0.04f);

    sw.OnSwitch();
    b.Fixed(5);
    EXPECT_EQ(gate.state, GateState::Closed);
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_DOOR_CLOSES), 1);
}

TEST(GateTest, AnimatedEntryGatePlaysItsClipsAndItsDustClosesTheHubGate) {
    BoardFixture b;
    b.Load(
        "place AnimatedEntryGate @g 0 0 0\n"
        "    child Gate\n"
        "        GridScript.state Closed\n");
    GridScript& gate = *b.h.ById("g")->transform().Find("Gate")->gameObject().GetComponent<GridScript>();
    auto* clips = gate.gameObject().GetComponent<ew::Animation>();
    EXPECT_FLOAT_EQ(gate.height(), 1.2f);

    gate.ChangeState(false);
    EXPECT_EQ(gate.state, GateState::Opened);
    EXPECT_TRUE(clips->IsPlaying("Open"));
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_DOOR_OPENS), 1);  // at once with a clip
    b.h.Step(70);
    EXPECT_NEAR(gate.height(), 2.58f, 1e-4f);
    EXPECT_TRUE(CellParticles::PlayingOn(gate.particleSystem.get()));

    // In the hub's third opening stage the clip's dust event closes the gate.
    GameManager::GameState = States::GameStart3;
    gate.ChangeState(true);  // closes
    b.h.Step(50);
    gate.ChangeState(true);  // opens again, and its last event toggles it
    b.h.Step(70);
    EXPECT_EQ(GameManager::GameState, States::GameStart4);
    EXPECT_EQ(gate.state, GateState::Closed);
    b.h.Step(50);
    EXPECT_NEAR(gate.height(), 1.2f, 1e-4f);
}

TEST(GateTest, ExitGridClosesOnRequestAndOpensForTheCookies) {
    BoardFixture b;
    GameManager::ExitGridClose = true;  // left over from another level
    b.Load("place ExitGrid @g 0 0 0\n");
    GridScript& gate = *b.h.Get<GridScript>("g");
    auto& exit = *b.h.Get<ExitGridScript>("g");
    EXPECT_FALSE(GameManager::ExitGridClose);
    b.Fixed(3);
    EXPECT_EQ(gate.state, GateState::Opened);

    GameManager::ExitGridClose = true;  // the fox run gave the camera back
    b.Fixed(1);
    EXPECT_EQ(gate.state, GateState::Closed);
    EXPECT_FALSE(exit.enabled());
    b.Fixed(30);
    EXPECT_GE(gate.height(), 1.0f);

    // The last cookie: the hero toggles the grid tagged ExitGate.
    b.h.WithTag("ExitGate")->GetComponent<GridScript>()->ChangeState(false);
    EXPECT_EQ(gate.state, GateState::Opened);
    b.Fixed(30);
    EXPECT_LE(gate.height(), 0.15f);
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_DOOR_OPENS), 1);
}

TEST(GateTest, ExitGridIsShutAsSoonAsARestartedLevelIsCreated) {
    // Placed open (it waits for a fox run) or placed shut (a cookie level
    // without one): after a restart both stand closed until the cookies.
    for (const char* placed : {"", " state=Closed"}) {
        BoardFixture b;
        GameManager::LevelRestarted = true;
        b.Load(std::string("place ExitGrid @g 0 0 0") + placed + "\n");
        b.h.Step();
        EXPECT_EQ(b.h.Get<GridScript>("g")->state, GateState::Closed) << "placed" << placed;
        EXPECT_FALSE(b.h.Get<ExitGridScript>("g")->enabled());
        b.Fixed(30);
        EXPECT_GE(b.h.Get<GridScript>("g")->height(), 1.0f) << "placed" << placed;
    }
}

// The recorder standing in for the canvas has no sources, so each pit's
// swing asks for its sound; the canvas plays one for pits in step
// (GameCanvasSoundTest).
TEST(GateTest, PitDoorsSwingOpenAndShutOnTheirTimerWithTheirSound) {
    BoardFixture b;
    b.Load(
        "place PitCell @p1 0 0 0\n"
        "place PitCell @p2 1 0 0\n");
    ew::Transform& hinge = *b.h.ById("p1")->transform().Find("HingeL");
    const ew::Quaternion shut = hinge.localRotation();
    const auto swung = [&] { return glm::degrees(glm::angle(glm::inverse(shut) * hinge.localRotation())); };
    b.h.Step(110);  // still for 2 s
    EXPECT_NEAR(swung(), 0.0f, 1e-3f);
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_TRAP_DOOR), 0);
    b.h.Step(40);  // 2.5 s: the 15 turns of the opening are over
    EXPECT_NEAR(swung(), 90.0f, 0.01f);
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_TRAP_DOOR), 2);
    // The door dropped below the floor's top: it no longer holds anything.
    EXPECT_LT(hinge.Find("Door")->position().y, 0.3f);
    b.h.Step(138);  // 4.8 s: still for 2 s, then shut again
    EXPECT_NEAR(swung(), 0.0f, 0.01f);
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_TRAP_DOOR), 4);
}

TEST(GateTest, ToggleWhileMovingTakesOverFromWhereTheBarsAre) {
    BoardFixture b;
    b.Load("place FloorGrid @g 0 0 0 state=Closed\n");
    GridScript& gate = *b.h.Get<GridScript>("g");
    gate.ChangeState(false);  // opening
    b.Fixed(5);
    const float midway = gate.height();
    gate.ChangeState(false);  // closing again before it got down
    EXPECT_EQ(gate.state, GateState::Closed);
    const std::vector<float> heights = Track(b, gate);
    ExpectStepsOf004(heights);
    EXPECT_GT(heights[1], midway);
    EXPECT_GE(heights.back(), GridScript::FLOOR_CLOSED_Y);
    EXPECT_LT(heights.size(), 10u);  // it stops instead of standing still forever
    // The opening that was cut short never sounds its end.
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_DOOR_OPENS), 0);
    EXPECT_EQ(b.sounds.Count(GameManager::SOUND_DOOR_CLOSES), 1);
}
