// A phone plays everything a keyboard can: the ghost bridge test level is
// solved on a 390 x 844 touch screen with the level display's on-screen
// controls and a tap on the board only: the amulet turns the lantern blue,
// an arrow walks onto the green firefly, the firefly button takes it (blue +
// green = cyan, the colour both ghost cells stand in), the camera turns
// right and back, the arrows cross the bridge and a tap on the finish cell
// walks the last step. The display follows the hero through the canvas's
// calls (stood in for by DisplayListener, as GameCanvas forwards them).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiScreen.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/Controller.h"
#include "hero/HeroComponents.h"
#include "main/GameStart.h"
#include "tests/support/DisplayListener.h"
#include "tests/support/Harness.h"
#include "ui/HintFirefly.h"
#include "ui/InterfaceScript.h"
#include "ui/TouchController.h"

namespace {

using ew::InputEvent;
using ew::Vector2;

void RegisterAll(ew::ComponentRegistry& registry) {
    RegisterGameComponents(registry);
    RegisterHeroComponents(registry);
}

class DisplayReplay : public testing::Test {
protected:
    void SetUp() override {
        ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/hero.anim");
        ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/orb.anim");
        ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/board.anim");
        ew::ModelLibrary& models = ew::ModelLibrary::Shared();
        if (models.directory() != EW_SOURCE_DIR "/assets/models")
            models.SetDirectory(EW_SOURCE_DIR "/assets/models");
        GameManager::ActiveWorld = 1;
        GameManager::ActiveLevel = 5;
        GameManager::HardMode = false;
        GameManager::CanvasGame.Reset();
    }
    void TearDown() override {
        ew::UiScreen::SetSafeAreaInsets({});
        GameManager::ActiveWorld = 0;
        GameManager::ActiveLevel = 0;
        GameManager::GameState = States::MainMenu;
        GameManager::CookiesLevelCount = GameManager::CookiesLevelTaked = 0;
        GameManager::MobileButton = false;
    }

    Vector2 Centre(const char* path) {
        ew::Transform* t = display->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        const ew::UiRect r = t->gameObject().GetComponent<ew::RectTransform>()->ScreenBounds();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // A finger on a point for `frames` frames, then lifted; then a frame
    // with no finger (the touch controls forget MobileButton there).
    void Press(Vector2 at, int frames = 3) {
        ew::Input::Push(InputEvent::TouchDown(0, at));
        h.Step(frames);
        ew::Input::Push(InputEvent::TouchUp(0, at));
        h.Step(2);
    }
    void Press(const char* control, int frames = 3) { Press(Centre(control), frames); }
    // Until the hero stands still on a cell, ready for the next request.
    void Settle() {
        ASSERT_TRUE(h.StepUntil(
            [&] {
                return GameManager::GameState != States::Game ||
                       (!hero->moving() && !hero->isChangeLight() && !display->turning() &&
                        !display->addingOrb() && hero->isGrounded());
            },
            300));
        h.Step(10);
    }
    std::string Cell() const {
        const ew::Vector3 p = hero->transform().position();
        return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.z));
    }

    DisplayListener canvas;
    CanvasCalls::Scoped installed{canvas};
    ew::test::Harness h{RegisterAll};
    InterfaceScript* display = nullptr;
    Controller* hero = nullptr;
};

TEST_F(DisplayReplay, GhostBridgeIsSolvedWithTheOnScreenControlsAndATap) {
    ew::Input::SetTouchScreen(true);
    ew::Input::Push(InputEvent::WindowSize(390, 844));
    ew::UiScreen::SetSafeAreaInsets({0, 34, 0, 47});
    ew::GameObject& eye = h.world().CreateObject("Main Camera");
    eye.SetTag(std::string(Tags::MainCamera));
    ew::Camera& camera = eye.AddComponent<ew::Camera>();
    camera.fieldOfView = 60.0f;
    eye.transform().SetPosition(ew::Vector3(-7.0f, 4.3f, -3.0f));
    eye.transform().SetEulerAngles(ew::Vector3(25.0f, 60.255f, 0.0f));
    eye.AddComponent<TouchController>();
    ASSERT_TRUE(h.LoadFile("assets/levels/test-ghost-bridge.level"));
    ASSERT_TRUE(h.LoadText("object Display from ui/Interface\n"));
    display = h.world().FindObjectOfType<InterfaceScript>();
    hero = h.world().FindObjectOfType<Controller>();
    ASSERT_TRUE(display && hero);
    canvas.display = display;
    ASSERT_TRUE(display->MobileUI->activeSelf()) << "a touch screen shows the phone's buttons";
    ASSERT_TRUE(h.StepUntil([] { return GameManager::GameState == States::Game; }, 120));
    Settle();
    EXPECT_EQ(Cell(), "0,0");

    // Two taps on the amulet: red, green, blue (the right-hand order).
    Press("Safe/Amulet");
    Settle();
    Press("Safe/Amulet");
    Settle();
    EXPECT_EQ(hero->lightState(), LightState::Blue);
    EXPECT_EQ(display->activeColor(), ew::Color::Blue());
    EXPECT_NEAR(display->discAngle(), 240.0f, 1e-3f);

    // Forward onto the firefly; its button comes up, a press takes it.
    Press("Safe/MobileUI/Arrows/Forward", 6);
    Settle();
    EXPECT_EQ(Cell(), "1,0");
    ASSERT_TRUE(display->hintFirefly->gameObject().activeSelf()) << "the firefly button shows";
    EXPECT_EQ(display->hintFirefly->FireflyButtonImageMob->sprite, "firefly-take");
    Press("Safe/HintFirefly/Button");
    Settle();
    EXPECT_EQ(hero->fireflyColor(), ew::Color::Green());
    EXPECT_EQ(display->fireflyColor(), ew::Color::Green());
    EXPECT_EQ(display->hintFirefly->FireflyButtonImageMob->sprite, "firefly-drop");
    ew::UiImage* cyan = display->CombinationImage(1, 2);
    ASSERT_NE(cyan, nullptr);
    EXPECT_EQ(cyan->color.a, 1.0f) << "the amulet shows green + blue";

    // The camera turns right and back: the arrows keep their meaning after.
    Press("Safe/MobileUI/TurnRight");
    Settle();
    EXPECT_EQ(GameManager::camState, CamState::Right);
    Press("Safe/MobileUI/TurnLeft");
    Settle();
    EXPECT_EQ(GameManager::camState, CamState::Forward);

    // Over both ghost cells and on.
    for (const char* cell : {"2,0", "3,0", "4,0"}) {
        Press("Safe/MobileUI/Arrows/Forward", 6);
        Settle();
        EXPECT_EQ(Cell(), cell);
        EXPECT_TRUE(hero->isGrounded());
    }
    // A tap on the finish cell walks the last step.
    const ew::Vector3 finish = camera.WorldToScreenPoint(ew::Vector3(5.0f, 0.5f, 0.0f));
    Press(Vector2(finish.x, finish.y), 2);
    ASSERT_TRUE(h.StepUntil([] { return GameManager::GameState == States::EndLevel; }, 200));
    EXPECT_EQ(Cell(), "5,0");
}

}  // namespace
