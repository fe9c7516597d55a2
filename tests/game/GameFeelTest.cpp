// The board's feedback that only shows and never plays: gates' bars gliding
// over their stepping colliders, dust where the raccoon lands, the rising
// "+1" on the display. Each runs through the real frame loop and is checked
// both for what the player sees and for leaving the game exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/DustPuff.h"
#include "board/GateBarsEase.h"
#include "board/GridScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/GameComponents.h"
#include "hero/Controller.h"
#include "hero/HeroComponents.h"
#include "hero/HeroLandingDust.h"
#include "tests/game/BoardFixture.h"
#include "tests/game/FlowGame.h"
#include "tests/support/Harness.h"
#include "ui/InterfaceScript.h"
#include "ui/PickupPops.h"

namespace {

// Counts the puffs alive at this moment. landings() is a running total, so a puff that ends lowers
// this number and leaves that one alone.
int DustPuffs(ew::World& world) {
    return static_cast<int>(world.FindObjectsOfType<DustPuff>().size());
}

}  // namespace

TEST(LandingDust, TheEntryStepArrivesWithAPuffAndAWalkOnTheLevelMakesNone) {
    ew::test::Harness h(RegisterGameComponents);
    RegisterHeroComponents(h.registry());
    ew::LogCapture quiet;
    ASSERT_TRUE(h.LoadFile("assets/levels/Level-1-1.level"));
    HeroLandingDust* dust = h.world().FindObjectOfType<HeroLandingDust>();
    ASSERT_NE(dust, nullptr);
    // Stops on the frame that counts the landing, so the puff checked below is still alive; 120
    // frames is the limit, not the wait.
    ASSERT_TRUE(h.StepUntil([&] { return dust->landings() > 0; }, 120)) << "the entry step";
    EXPECT_EQ(dust->landings(), 1);
    EXPECT_EQ(DustPuffs(h.world()), 1);
    h.Step(120);
    EXPECT_EQ(dust->landings(), 1) << "standing raises no dust";
    EXPECT_EQ(DustPuffs(h.world()), 0) << "the puff is gone";
}

TEST(GateBarsGlide, TheBarsEaseWhereTheGateStepsAndSettleExactlyOnIt) {
    struct Case {
        const char* level;
        const char* turnAfter;  // toggled again half-way, or not
    };
    // The first two cases move down, a floor grid by opening and an entry gate by closing; the
    // third also turns back up, so the bars must reverse in mid-glide.
    for (const Case c : {Case{"place FloorGrid @g 0 0 0 state=Closed\n", nullptr},
                         Case{"place EntryGate @g 0 0 0 state=Opened\n", nullptr},
                         Case{"place FloorGrid @g 0 0 0 state=Closed\n", "turn"}}) {
        SCOPED_TRACE(std::string(c.level) + (c.turnAfter ? " turned half-way" : ""));
        BoardFixture b;
        b.Load(c.level);
        GridScript& gate = *b.h.Get<GridScript>("g");
        GateBarsEase* ease = gate.gameObject().GetComponent<GateBarsEase>();
        ASSERT_NE(ease, nullptr);
        ASSERT_NE(ease->Bars.get(), nullptr);
        ew::Transform& bars = *ease->Bars;
        b.h.Step(2);
        // Local, so it is the bars' own offset from the gate. Taking rest.y off their world height
        // gives the gate height the bars appear to show, which can be compared with gate.height().
        const ew::Vector3 rest = bars.localPosition();
        const float from = gate.height();
        gate.ChangeState(false);
        float worst = 0.0f;
        std::vector<float> gateTrack, barsTrack;
        for (int frame = 0; frame < 150; ++frame) {
            b.h.Step();
            // The floor grid needs about 22 steps of 0.04 to get from 1.0 to 0.15, so thirteen
            // frames in it is still moving.
            if (c.turnAfter && frame == 12) gate.ChangeState(false);
            gateTrack.push_back(gate.height());
            barsTrack.push_back(bars.position().y);
            // How far the bars stray from where the collider is.
            worst = std::max(worst, std::fabs(bars.position().y - rest.y - gate.transform().position().y));
        }
        // Slow out of the start: after three frames the bars are behind the gate.
        EXPECT_LT(std::fabs(barsTrack[2] - rest.y - from), std::fabs(gateTrack[2] - from));
        EXPECT_GT(std::fabs(barsTrack[2] - rest.y - from), 0.0f) << "but already moving";
        // An entry gate opens upwards and a floor grid downwards, so the subtraction is swapped to
        // keep the span positive. From 1.2 to 2.58 it is 1.38 and the bars may stray about 0.25;
        // from 0.15 to 1.0 it is 0.85 and they may stray about 0.15.
        const float span = gate.Enter ? GridScript::ENTER_OPEN_Y - GridScript::ENTER_CLOSED_Y
                                      : GridScript::FLOOR_CLOSED_Y - GridScript::FLOOR_OPEN_Y;
        EXPECT_LE(worst, 0.18f * span) << "never far from the collider";
        // At rest the bars sit exactly on the gate and are left alone.
        EXPECT_FALSE(ease->gliding());
        EXPECT_EQ(bars.localPosition(), rest);
        // Compared with where the gate stopped, not with a constant: whole steps of 0.04 from 1.0
        // pass 0.15 and end at 0.12.
        EXPECT_EQ(ease->shownHeight(), gate.height());
    }
}

TEST(GateBarsGlide, TheCollidersStepsAndTheSwitchMarksRideTheBars) {
    BoardFixture b;
    b.Load(
        "place FloorGrid @g 0 0 1 state=Closed\n"
        "place CellSwitch @s 0 0 0 Gates=[@g]\n");
    GridScript& gate = *b.h.Get<GridScript>("g");
    b.h.Step(2);
    // The collider is the gate's own: it still moves a fixed step a physics step.
    gate.ChangeState(false);
    // Read after ChangeState, which takes the first step itself, so the loop checks the steps that
    // follow.
    float last = gate.height();
    for (int i = 0; i < 30; ++i) {
        b.Fixed(1);
        // A height that repeats means the gate has arrived; without the break the next check would
        // see a step of 0 and fail.
        if (gate.height() == last) break;
        EXPECT_NEAR(last - gate.height(), GridScript::MOVE_STEP, 1e-4f);
        last = gate.height();
    }
    const ew::Transform* bars = gate.gameObject().GetComponent<GateBarsEase>()->Bars.get();
    int studs = 0;
    for (const ew::Transform* child : bars->children())
        studs += child->gameObject().Name() == "Mark";
    // Without this the loop below would also pass with no studs at all. A stud left directly under
    // the gate would jump with the collider's steps.
    EXPECT_GT(studs, 0) << "the studs glide with the bars";
    for (const ew::Transform* child : gate.transform().children())
        EXPECT_NE(child->gameObject().Name(), "Mark");
}

TEST(PickupPops, AKeyAndEachCookieRiseAsAPlusOneAndAreGoneByTheFinish) {
    ew::test::FlowGame g(ew::test::FlowGame::Wired);
    ASSERT_TRUE(g.Open("test-mechanisms"));           // plays as level 1-2
    GameManager::LocalizeText.erase("TRAINING_1_2");  // as recorded, without its card
    ASSERT_TRUE(g.Replay("tests/game/replays/test-mechanisms.replay", 0));
    auto* display = dynamic_cast<InterfaceScript*>(g.canvas->Display());
    ASSERT_NE(display, nullptr);
    int most = 0;
    ASSERT_TRUE(g.StepUntil(
        [&] {
            const PickupPops& pops = display->pickupPops();
            most = std::max(most, pops.live());
            return GameManager::GameState == States::EndLevel;
        },
        1200));
    EXPECT_TRUE(GameManager::KeyLevelTaked);
    EXPECT_EQ(GameManager::CookiesLevelTaked, 3);
    // A running total, 1 key + 3 cookies = 4, so it does not matter whether pops overlap; that is
    // why the peak below need only reach 1.
    EXPECT_EQ(display->pickupPops().made(), 4) << "the key and three cookies, one pop each";
    EXPECT_GE(most, 1);
    // The cast drops a part frame and the 2 makes up for it, so even a pop made on the last frame
    // has run its time.
    g.Step(static_cast<int>(PickupPops::SECONDS * 60.0f) + 2);
    EXPECT_EQ(display->pickupPops().live(), 0) << "each one goes by itself";
}

TEST(PickupPops, APopSwellsRisesAndFadesOut) {
    const PickupPops::Look first = PickupPops::LookAt(0.0f);
    const PickupPops::Look swell = PickupPops::LookAt(0.15f);
    const PickupPops::Look last = PickupPops::LookAt(1.0f);
    EXPECT_FLOAT_EQ(first.rise, 0.0f);
    EXPECT_LT(first.scale, 1.0f);
    EXPECT_GT(swell.scale, 1.0f) << "a little past full size";
    EXPECT_FLOAT_EQ(PickupPops::LookAt(0.5f).scale, 1.0f);
    EXPECT_FLOAT_EQ(PickupPops::LookAt(0.5f).alpha, 1.0f) << "readable for most of its life";
    EXPECT_FLOAT_EQ(last.rise, PickupPops::RISE);
    EXPECT_NEAR(last.alpha, 0.0f, 1e-6f);
    float rise = -1.0f;
    // Repeated adding of 0.05 rounds, so the loop may end just short of 1; the end point has its
    // own check above.
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
        EXPECT_GE(PickupPops::LookAt(t).rise, rise);
        rise = PickupPops::LookAt(t).rise;
    }
}
