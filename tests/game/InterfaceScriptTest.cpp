// The level display (assets/prefabs/ui/Interface.prefab with InterfaceScript,
// HintFirefly and MobileControl) through the real frame loop: the amulet's
// turns and firefly pictures, the hardcore countdown, the firefly action
// button's fades and the on-screen controls driven by touches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "tests/support/DisplayListener.h"
#include "tests/support/Harness.h"
#include "ui/HintFirefly.h"
#include "ui/InterfaceScript.h"
#include "ui/MobileControl.h"

namespace {

using ew::Color;

const Color kRed = Color::Red(), kGreen = Color::Green(), kBlue = Color::Blue(), kNone = Color::Black();

class DisplayTest : public testing::Test {
protected:
    void SetUp() override {
        GameManager::GameState = States::Game;
        GameManager::ActiveWorld = 1;
        GameManager::ActiveLevel = 3;
        ClearRequests();
    }
    void TearDown() override {
        ClearRequests();
        GameManager::GameState = States::MainMenu;
        GameManager::OldGameState = States::MainMenu;
        GameManager::ActiveWorld = 0;
        GameManager::ActiveLevel = 0;
        ew::Input::Reset();
    }
    static void ClearRequests() {
        GameManager::MobileMoving = false;
        GameManager::MobileMoveH = GameManager::MobileMoveV = 0;
        GameManager::MobileButton = false;
        GameManager::RotateLeft = GameManager::RotateRight = false;
        GameManager::ChangeLight = false;
        GameManager::Use = false;
    }

    // The display as the game makes it; `touchScreen`: a phone.
    InterfaceScript& Load(bool touchScreen = false) {
        ew::Input::SetTouchScreen(touchScreen);
        EXPECT_TRUE(h.LoadText("object Display from ui/Interface\n").ok);
        display = h.world().FindObjectOfType<InterfaceScript>();
        EXPECT_NE(display, nullptr);
        canvas.display = display;
        h.Step(1);
        return *display;
    }
    // Frames until exactly `steps` more physics steps have run.
    void PhysicsSteps(int steps) {
        const auto target = h.world().clock().fixedStepCount + steps;
        while (h.world().clock().fixedStepCount < target)
            h.Step(1);
    }
    static float Alpha(ew::UiImage* image) {
        return image && image->gameObject().activeInHierarchy() ? image->color.a : 0.0f;
    }
    // Every sum picture that shows, as "firefly+lantern" index pairs.
    std::vector<std::string> SumsShown() const {
        std::vector<std::string> shown;
        for (int f = 0; f < 3; ++f)
            for (int l = 0; l < 3; ++l)
                if (Alpha(display->CombinationImage(f, l)) > 0.0f)
                    shown.push_back(std::to_string(f) + "+" + std::to_string(l));
        return shown;
    }
    float Base(int i) const { return Alpha(display->BaseActiveColors[static_cast<std::size_t>(i)].get()); }
    float Firefly(int i) const { return Alpha(display->FireflyColors[static_cast<std::size_t>(i)].get()); }
    float Halo(int i) const {
        return Alpha(display->NextColorsWithFirefly[static_cast<std::size_t>(i)].get());
    }

    DisplayListener canvas;
    CanvasCalls::Scoped installed{canvas};
    ew::test::Harness h{RegisterGameComponents};
    InterfaceScript* display = nullptr;
};

TEST_F(DisplayTest, ThreeRightTurnsBringTheAmuletBackToRedOneFullCircleRound) {
    InterfaceScript& d = Load();
    EXPECT_EQ(d.activeColor(), kRed);
    EXPECT_EQ(Base(0), 1.0f);
    const Color order[] = {kRed, kGreen, kBlue, kRed};
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        d.AmuletChangeColor(true, order[turn - 1]);
        EXPECT_EQ(d.activeColor(), order[turn]);
        PhysicsSteps(11);
        EXPECT_TRUE(d.turning()) << "a turn takes twelve physics steps";
        EXPECT_NEAR(d.discAngle(), std::fmod(120.0f * (turn - 1) + 110.0f, 360.0f), 1e-3f);
        EXPECT_NEAR(Base(turn % 3), 11.0f / 12.0f, 1e-6f) << "the new sector fades in";
        PhysicsSteps(1);
        EXPECT_FALSE(d.turning());
        // Only the lantern's own sector shows; the one it left is hidden.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Base(i), i == turn % 3 ? 1.0f : 0.0f) << i;
    }
    // The disc went round once: turned by +360 degrees, not back to 0.
    const ew::Quaternion q = d.Base->localRotation();
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-6f);
    EXPECT_NEAR(q.w, -1.0f, 1e-5f) << "half of 360 degrees: w = -1";
    EXPECT_NEAR(d.discAngle(), 0.0f, 1e-3f);
}

TEST_F(DisplayTest, LeftTurnsGoRedBlueGreenAndANewTurnFinishesTheRunningOne) {
    InterfaceScript& d = Load();
    d.AmuletChangeColor(false, kRed);
    PhysicsSteps(12);
    EXPECT_EQ(d.activeColor(), kBlue);
    EXPECT_NEAR(d.discAngle(), 240.0f, 1e-3f);
    // A second change five steps into the turn: the first ends on its third first.
    d.AmuletChangeColor(false, kBlue);
    PhysicsSteps(5);
    d.AmuletChangeColor(false, kGreen);
    EXPECT_EQ(d.activeColor(), kRed);
    PhysicsSteps(12);
    EXPECT_NEAR(d.discAngle(), 0.0f, 1e-3f);
    EXPECT_EQ(Base(0), 1.0f);
    EXPECT_EQ(Base(1), 0.0f);
    EXPECT_EQ(Base(2), 0.0f);
}

TEST_F(DisplayTest, FireflyPicturesAndSumsFollowTheLanternAndTheCarriedFirefly) {
    InterfaceScript& d = Load();
    // A firefly of the lantern's own colour adds nothing: no sum picture.
    d.AmuletAddOrb(kRed);
    PhysicsSteps(16);
    EXPECT_FALSE(d.addingOrb());
    EXPECT_EQ(Firefly(0), 1.0f);
    EXPECT_EQ(Base(0), 0.0f) << "the firefly's own picture stands in for the sector";
    EXPECT_TRUE(SumsShown().empty());

    // Let it go, take a green one: red + green shows the yellow sum.
    d.AmuletAddOrb(kNone);
    PhysicsSteps(16);
    EXPECT_EQ(Firefly(0), 0.0f);
    EXPECT_EQ(Base(0), 1.0f);
    d.AmuletAddOrb(kGreen);
    PhysicsSteps(7);
    EXPECT_GT(Alpha(d.CombinationImage(1, 0)), 0.3f);
    EXPECT_LT(Alpha(d.CombinationImage(1, 0)), 0.7f);
    PhysicsSteps(9);
    EXPECT_EQ(SumsShown(), std::vector<std::string>{"1+0"});
    EXPECT_EQ(Firefly(1), 1.0f);

    // Turning to green with the green firefly: the yellow sum fades and no
    // green+green picture comes; on to blue: cyan.
    d.AmuletChangeColor(true, kRed);
    PhysicsSteps(12);
    EXPECT_TRUE(SumsShown().empty());
    EXPECT_EQ(Base(1), 0.0f) << "the lantern's sector stays out while a firefly is carried";
    d.AmuletChangeColor(true, kGreen);
    PhysicsSteps(12);
    EXPECT_EQ(SumsShown(), std::vector<std::string>{"1+2"});

    // An exchange: the green goes, a red comes (blue + red = magenta).
    d.AmuletAddOrb(kNone);
    PhysicsSteps(16);
    EXPECT_EQ(Base(2), 1.0f);
    EXPECT_TRUE(SumsShown().empty());
    d.AmuletAddOrb(kRed);
    PhysicsSteps(16);
    EXPECT_EQ(SumsShown(), std::vector<std::string>{"0+2"});
    EXPECT_EQ(Firefly(0), 1.0f);
    EXPECT_EQ(Firefly(1), 0.0f);

    // A reset puts the amulet back as a level starts it.
    d.AmuletReset();
    EXPECT_EQ(d.activeColor(), kRed);
    EXPECT_EQ(d.fireflyColor(), kNone);
    EXPECT_EQ(Base(0), 1.0f);
    EXPECT_TRUE(SumsShown().empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Firefly(i), 0.0f);
    EXPECT_NEAR(d.discAngle(), 0.0f, 1e-3f);
}

TEST_F(DisplayTest, AFireflyInReachGlowsInItsColourAndFadesWhenLeft) {
    InterfaceScript& d = Load();
    d.FireflyColorVisible(kBlue, false);
    PhysicsSteps(8);
    EXPECT_GT(Halo(2), 0.4f);
    EXPECT_LT(Halo(2), 0.7f);
    PhysicsSteps(8);
    EXPECT_EQ(Halo(2), 1.0f);
    d.FireflyColorInvisible();
    PhysicsSteps(8);
    EXPECT_GT(Halo(2), 0.3f);
    EXPECT_LT(Halo(2), 0.6f);
    PhysicsSteps(8);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Halo(i), 0.0f);
    // A colour that is not pure shows nothing.
    d.FireflyColorVisible(Color(1, 1, 0, 1), false);
    PhysicsSteps(16);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Halo(i), 0.0f);
}

TEST(DisplayCountdown, TextRoundsUpToWholeSecondsAndShowsAMinusFromOneSecondOver) {
    const std::pair<float, const char*> cases[] = {
        {90.0f, "01:30"},      {0.4f, "00:01"},         {0.0f, "00:00"},   {-0.5f, "00:00"},
        {-0.99f, "00:00"},     {-1.0f, "-00:01"},       {-1.5f, "-00:01"}, {-61.0f, "-01:01"},
        {3599.5f, "01:00:00"}, {-3725.0f, "-01:02:05"}, {NAN, "00:00"}};
    for (const auto& [remaining, text] : cases)
        EXPECT_EQ(InterfaceScript::CountdownText(remaining), text) << remaining;
}

TEST_F(DisplayTest, CountdownRunsInPlayStandsStillOtherwiseAndEndsAtARestart) {
    canvas.limits[{1, 3}] = 2;
    InterfaceScript& d = Load();
    d.TimePanel->SetActive(true);
    d.SetTime();
    EXPECT_EQ(d.BestLevelTime, 2.0f);
    EXPECT_EQ(d.LevelTimeText->text(), "00:02");
    ASSERT_TRUE(h.StepUntil([&] { return d.LevelTime >= 2.5f; }, 200));
    EXPECT_EQ(d.LevelTimeText->text(), "00:00") << "half a second over: no minus yet";
    ASSERT_TRUE(h.StepUntil([&] { return d.LevelTime >= 3.0f; }, 60));
    EXPECT_EQ(d.LevelTimeText->text(), "-00:01");

    // The pause menu: the clock stands still.
    GameManager::GameState = States::Menu;
    const float paused = d.LevelTime;
    h.Step(30);
    EXPECT_EQ(d.LevelTime, paused);
    EXPECT_TRUE(d.timeRunning());

    // A restart ends the routine; the next SetTime starts from 0.
    GameManager::GameState = States::Restart;
    h.Step(1);
    EXPECT_FALSE(d.timeRunning());
    GameManager::GameState = States::Game;
    h.Step(10);
    EXPECT_EQ(d.LevelTime, paused) << "nothing counts after the end";
    d.SetTime();
    EXPECT_EQ(d.LevelTime, 0.0f);
    EXPECT_TRUE(d.timeRunning());
    EXPECT_EQ(d.LevelTimeText->text(), "00:02");
    h.Step(30);
    EXPECT_NEAR(d.LevelTime, 0.5f, 1e-4f);

    // The level end stops it too; a hidden display does not start one.
    GameManager::GameState = States::EndLevel;
    h.Step(1);
    EXPECT_FALSE(d.timeRunning());
    d.gameObject().SetActive(false);
    GameManager::GameState = States::Game;
    d.SetTime();
    EXPECT_FALSE(d.timeRunning());
}

TEST_F(DisplayTest, FireflyButtonFadesAndADisableThenEnableTurnsBackFromWhereItIs) {
    InterfaceScript& d = Load();
    HintFirefly& hint = *d.hintFirefly;
    EXPECT_FALSE(hint.gameObject().activeSelf()) << "hidden until a firefly is in reach";
    d.FireflyHintEnable(CanvasCalls::HINT_ADD);
    EXPECT_TRUE(hint.gameObject().activeSelf());
    EXPECT_EQ(hint.FireflyButtonImageMob->sprite, "firefly-take");
    PhysicsSteps(5);
    EXPECT_NEAR(hint.opacity(), 0.5f, 1e-4f);
    PhysicsSteps(6);
    EXPECT_EQ(hint.opacity(), 1.0f);
    EXPECT_FALSE(hint.fading());

    d.FireflyHintDisable();
    PhysicsSteps(3);
    EXPECT_NEAR(hint.opacity(), 0.7f, 1e-4f);
    // Back in reach at once: up again from 0.7, never down.
    d.FireflyHintEnable(CanvasCalls::HINT_CHANGE);
    EXPECT_EQ(hint.FireflyButtonImageMob->sprite, "firefly-change");
    PhysicsSteps(1);
    EXPECT_NEAR(hint.opacity(), 0.8f, 1e-4f);
    PhysicsSteps(3);
    EXPECT_EQ(hint.opacity(), 1.0f);

    d.FireflyHintEnable(CanvasCalls::HINT_DROP);
    EXPECT_EQ(hint.FireflyButtonImageMob->sprite, "firefly-drop");
    d.FireflyHintDisable();
    PhysicsSteps(11);
    EXPECT_FALSE(hint.gameObject().activeSelf()) << "faded out and hidden";
    d.FireflyHintEnable(CanvasCalls::HINT_ADD);
    PhysicsSteps(2);
    d.FireflyHintOff();
    EXPECT_FALSE(hint.gameObject().activeSelf()) << "a level start hides it at once";
    EXPECT_EQ(hint.opacity(), 0.0f);
}

}  // namespace
