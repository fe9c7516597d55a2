// The level display's on-screen controls, pressed by fingers through Input,
// the interface's pointer events and the frame loop: each raises its request
// for the hero; and the layout on a 1280 x 720 desktop and a 390 x 844 phone
// (with its notch and home bar): thumb-sized controls inside the safe area,
// none over another, none over the middle of the screen where the board is.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "tests/support/DisplayListener.h"
#include "tests/support/Harness.h"
#include "ui/HintFirefly.h"
#include "ui/InterfaceScript.h"
#include "ui/MobileControl.h"

namespace {

using ew::InputEvent;
using ew::Vector2;

struct Screen {
    int width, height;
    ew::ScreenInsets insets;
};
const Screen kDesktop{1280, 720, {}};
const Screen kPhone{390, 844, {0, 34, 0, 47}};

// Every control the display has, by its path under the display.
const char* const kControls[] = {"Safe/Menu",
                                 "Safe/Hint",
                                 "Safe/Amulet",
                                 "Safe/HintFirefly/Button",
                                 "Safe/MobileUI/Arrows/Forward",
                                 "Safe/MobileUI/Arrows/Backward",
                                 "Safe/MobileUI/Arrows/Left",
                                 "Safe/MobileUI/Arrows/Right",
                                 "Safe/MobileUI/TurnLeft",
                                 "Safe/MobileUI/TurnRight"};

class DisplayControls : public testing::Test {
protected:
    void TearDown() override {
        GameManager::GameState = States::MainMenu;
        GameManager::OldGameState = States::MainMenu;
        GameManager::ActiveWorld = 0;
        GameManager::MobileMoving = false;
        GameManager::MobileMoveH = GameManager::MobileMoveV = 0;
        GameManager::MobileButton = GameManager::RotateLeft = GameManager::RotateRight = false;
        GameManager::ChangeLight = GameManager::Use = false;
        ew::UiScreen::SetSafeAreaInsets({});
        ew::Input::Reset();
    }
    InterfaceScript& Load(const Screen& screen, bool touchScreen) {
        GameManager::GameState = States::Game;
        GameManager::ActiveWorld = 1;
        ew::Input::SetTouchScreen(touchScreen);
        ew::Input::Push(InputEvent::WindowSize(screen.width, screen.height));
        ew::UiScreen::SetSafeAreaInsets(screen.insets);
        EXPECT_TRUE(h.LoadText("object Display from ui/Interface\n").ok);
        display = h.world().FindObjectOfType<InterfaceScript>();
        canvas.display = display;
        // The firefly button shows only with a firefly in reach.
        display->FireflyHintEnable(CanvasCalls::HINT_ADD);
        h.Step(20);
        return *display;
    }
    ew::RectTransform& Rect(const char* path) {
        ew::Transform* t = display->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return *t->gameObject().GetComponent<ew::RectTransform>();
    }
    Vector2 Centre(const char* path) {
        const ew::UiRect r = Rect(path).ScreenBounds();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    void Touch(bool down, Vector2 at, int finger = 0) {
        ew::Input::Push(down ? InputEvent::TouchDown(finger, at) : InputEvent::TouchUp(finger, at));
        h.Step(1);
    }

    DisplayListener canvas;
    CanvasCalls::Scoped installed{canvas};
    ew::test::Harness h{RegisterGameComponents};
    InterfaceScript* display = nullptr;
};

TEST_F(DisplayControls, EachControlRaisesItsRequestForTheHero) {
    Load(kPhone, true);
    struct Case {
        const char* path;
        std::function<bool()> whileHeld, afterRelease;
    };
    const auto moving = [](int v, int side) {
        return [=] {
            return GameManager::MobileMoving && GameManager::MobileMoveV == v &&
                   GameManager::MobileMoveH == side;
        };
    };
    const auto stopped = [] { return !GameManager::MobileMoving && GameManager::MobileMoveV == 0; };
    const Case cases[] = {
        {"Safe/MobileUI/Arrows/Forward", moving(1, 0), stopped},
        {"Safe/MobileUI/Arrows/Backward", moving(-1, 0), stopped},
        {"Safe/MobileUI/Arrows/Left", moving(0, -1), stopped},
        {"Safe/MobileUI/Arrows/Right", moving(0, 1), stopped},
        {"Safe/MobileUI/TurnLeft", [] { return !GameManager::RotateLeft; },
         [] { return GameManager::RotateLeft; }},
        {"Safe/MobileUI/TurnRight", [] { return !GameManager::RotateRight; },
         [] { return GameManager::RotateRight; }},
        {"Safe/Amulet", [] { return !GameManager::ChangeLight; }, [] { return GameManager::ChangeLight; }},
        {"Safe/HintFirefly/Button", [] { return !GameManager::Use; }, [] { return GameManager::Use; }},
        {"Safe/Menu", [&] { return canvas.menus == 0; }, [&] { return canvas.menus == 1; }},
        {"Safe/Hint", [&] { return canvas.trainings.empty(); },
         [&] {
             return canvas.trainings == std::vector<int32_t>{0} && GameManager::OldGameState == States::Game;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameManager::MobileButton = false;
        const Vector2 at = Centre(c.path);
        Touch(true, at);
        EXPECT_TRUE(GameManager::MobileButton) << "the touch controls leave this finger alone";
        EXPECT_TRUE(ew::EventSystem::IsPointerOverGameObject(at));
        EXPECT_TRUE(c.whileHeld());
        Touch(false, at);
        EXPECT_TRUE(c.afterRelease());
    }
}

TEST_F(DisplayControls, AnArrowDraggedOffStillLetsGoAndHintAndMenuActOnlyInPlay) {
    InterfaceScript& d = Load(kPhone, true);
    const Vector2 forward = Centre("Safe/MobileUI/Arrows/Forward");
    Touch(true, forward);
    ew::Input::Push(InputEvent::TouchMove(0, {forward.x + 150.0f, forward.y + 300.0f}));
    h.Step(1);
    EXPECT_TRUE(GameManager::MobileMoving) << "held while the finger is down";
    Touch(false, {forward.x + 150.0f, forward.y + 300.0f});
    EXPECT_FALSE(GameManager::MobileMoving);

    // Hidden while held (a restart hides the display): the hero stops too.
    Touch(true, forward);
    EXPECT_TRUE(GameManager::MobileMoving);
    d.gameObject().SetActive(false);
    EXPECT_FALSE(GameManager::MobileMoving);
    d.gameObject().SetActive(true);
    Touch(false, forward);

    // Opened over the pause menu or a card, the hint would lose the way back.
    GameManager::GameState = States::Menu;
    d.HintButton();
    d.MenuButton();
    EXPECT_TRUE(canvas.trainings.empty());
    EXPECT_EQ(canvas.menus, 0);
    GameManager::GameState = States::GameStart;
    d.MenuButton();
    EXPECT_EQ(canvas.menus, 1) << "the level's opening can be paused, as with Escape";
    // In the hub the hint reopens the first-game card.
    GameManager::GameState = States::Game;
    GameManager::ActiveWorld = 0;
    d.HintButton();
    EXPECT_EQ(canvas.trainings, std::vector<int32_t>{1});
}

TEST_F(DisplayControls, PhoneButtonsShowOnATouchScreenOrAfterTheFirstTouch) {
    InterfaceScript& d = Load(kDesktop, false);
    EXPECT_FALSE(d.MobileUI->activeSelf()) << "a desktop shows no phone buttons";
    EXPECT_TRUE(d.Amulet->activeSelf());
    // A touch screen used for the first time: a tap on the board.
    Touch(true, {640, 360});
    Touch(false, {640, 360});
    EXPECT_TRUE(d.MobileUI->activeSelf());
}

class DisplayLayout : public DisplayControls, public testing::WithParamInterface<Screen> {};

TEST_P(DisplayLayout, ControlsAreThumbSizedApartInsideTheSafeAreaAndOffTheBoard) {
    const Screen screen = GetParam();
    Load(screen, true);
    const ew::UiRect safe = ew::UiScreen::SafeArea();
    std::vector<ew::UiRect> rects;
    for (const char* path : kControls) {
        SCOPED_TRACE(path);
        const ew::UiRect r = Rect(path).ScreenBounds();
        // 44 points, the least a finger hits reliably (a 390 x 844 phone's
        // pixels are its points).
        EXPECT_GE(r.width, 44.0f);
        EXPECT_GE(r.height, 44.0f);
        EXPECT_GE(r.x, safe.x);
        EXPECT_GE(r.y, safe.y);
        EXPECT_LE(r.xMax(), safe.xMax() + 0.01f);
        EXPECT_LE(r.yMax(), safe.yMax() + 0.01f);
        for (const ew::UiRect& other : rects)
            EXPECT_FALSE(r.x < other.xMax() && other.x < r.xMax() && r.y < other.yMax() && other.y < r.yMax())
                << "overlaps another control";
        rects.push_back(r);
    }
    // The middle of the screen (half its width, 40% of its height) is the
    // board's: a tap there is never taken by the display.
    const float w = static_cast<float>(screen.width), hgt = static_cast<float>(screen.height);
    for (float x = 0.25f * w; x <= 0.75f * w; x += 0.05f * w)
        for (float y = 0.3f * hgt; y <= 0.7f * hgt; y += 0.04f * hgt)
            EXPECT_FALSE(ew::EventSystem::IsPointerOverGameObject(Vector2(x, y))) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplayLayout, testing::Values(kDesktop, kPhone),
                         [](const testing::TestParamInfo<Screen>& p) {
                             return std::string(p.param.width > p.param.height ? "Desktop" : "Phone");
                         });

}  // namespace
