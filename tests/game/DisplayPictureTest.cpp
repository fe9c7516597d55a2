// Pictures of the level display over a test level, on a 16:9 desktop and a
// 390 x 844 phone, through the real frame loop and GL device: the amulet in
// each lantern colour, with a firefly in reach and carried (each sum), the
// counters and the countdown, the phone's buttons, and the training cards in
// English and German. Each amulet picture's top socket is checked for the
// colour it must show, each card's texts for staying inside their boxes; the
// pictures go to out/screenshots/hud-*.png for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/HeroComponents.h"
#include "localization/LocalizationTable.h"
#include "main/GameStart.h"
#include "tests/support/DisplayListener.h"
#include "tests/support/Harness.h"
#include "ui/InterfaceScript.h"
#include "ui/TrainingPanel.h"

namespace {

using ew::Color;

void RegisterAll(ew::ComponentRegistry& registry) {
    RegisterGameComponents(registry);
    RegisterHeroComponents(registry);
}

struct ScreenSize {
    int width, height;
    const char* name;
};

// The name of the colour a pixel shows: the channels near the brightest.
std::string ColourName(const Color& c) {
    const float top = std::max({c.r, c.g, c.b});
    if (top < 0.25f) return "dark";
    const bool r = c.r > 0.68f * top, g = c.g > 0.68f * top, b = c.b > 0.68f * top;
    if (r && g && b) return "white";
    if (r && g) return "yellow";
    if (g && b) return "cyan";
    if (r && b) return "magenta";
    return r ? "red" : g ? "green" : "blue";
}

class DisplayPicture : public testing::TestWithParam<ScreenSize> {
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
    }
    void TearDown() override {
        ew::UiScreen::SetSafeAreaInsets({});
        GameManager::ActiveWorld = 0;
        GameManager::ActiveLevel = 0;
        GameManager::GameState = States::MainMenu;
        GameManager::CookiesLevelCount = GameManager::CookiesLevelTaked = 0;
        GameManager::LocalizeText.clear();
        GameManager::Language.clear();
        ew::Time::SetTimeScale(1.0f);
    }
};

TEST_P(DisplayPicture, AmuletCountersCountdownAndPhoneButtons) {
    const ScreenSize size = GetParam();
    const bool phone = size.height > size.width;
    const std::string outDir = EW_SOURCE_DIR "/out/screenshots";
    std::filesystem::create_directories(outDir);
    DisplayListener canvas;
    CanvasCalls::Scoped installed{canvas};
    canvas.limits[{1, 5}] = 85;
    ew::test::Harness h(RegisterAll);
    ew::HeadlessRunner runner;
    if (!runner.Open(h.world(), size.width, size.height)) GTEST_SKIP() << "no OpenGL ES 3 context here";
    runner.device()->SetScreenSamples(0);
    ew::UiScreen::SetSafeAreaInsets(phone ? ew::ScreenInsets{0, 34, 0, 47} : ew::ScreenInsets{});
    ew::Input::SetTouchScreen(phone);

    // The game's view of a level: its camera and sun.
    ew::GameObject& eye = h.world().CreateObject("Main Camera");
    eye.SetTag(std::string(Tags::MainCamera));
    auto& camera = eye.AddComponent<ew::Camera>();
    camera.fieldOfView = phone ? 60.0f : 25.0f;
    GameStart::DressCamera(camera);
    eye.transform().SetPosition(ew::Vector3(-7.0f, 4.3f, -3.0f));
    eye.transform().SetEulerAngles(ew::Vector3(25.0f, 60.255f, 0.0f));
    GameStart::AddSun(h.world(), nullptr);
    ASSERT_TRUE(h.LoadFile("assets/levels/test-ghost-bridge.level"));
    ASSERT_TRUE(h.LoadText("object Display from ui/Interface\n"));
    InterfaceScript* display = h.world().FindObjectOfType<InterfaceScript>();
    ASSERT_NE(display, nullptr);
    canvas.display = display;
    display->LevelNum->SetText("1-5");
    display->CookiesCount->SetText("1/3");
    h.Step(40);

    const ew::UiRect amulet = display->Amulet->GetComponent<ew::RectTransform>()->ScreenBounds();
    // The fades and turns run without pictures (the software rasteriser's
    // time goes to the pictures kept), then one frame is drawn.
    auto& render = h.world().System<ew::RenderSystem>();
    const auto settle = [&](int frames) {
        render.SetDevice(nullptr);
        h.Step(frames);
        render.SetDevice(runner.device());
        runner.RunFrames(h.world(), 1);
    };
    const auto shoot = [&](const std::string& name, const std::string& topColour) {
        settle(24);
        ew::Image shot;
        ASSERT_TRUE(runner.ReadPixels(shot));
        EXPECT_TRUE(shot.WritePng(outDir + "/hud-" + name + "-" + size.name + ".png"));
        // The middle of the top socket, 58% of the amulet's radius above its centre.
        const int x = static_cast<int>(amulet.x + amulet.width * 0.5f);
        const int y = static_cast<int>(amulet.y + amulet.height * (0.5f + 0.29f));
        if (!topColour.empty()) {
            EXPECT_EQ(ColourName(shot.Pixel(x, y)), topColour) << name;
        }
    };
    shoot("red", "red");
    display->AmuletChangeColor(true, Color::Red());
    shoot("green", "green");
    display->AmuletChangeColor(true, Color::Green());
    shoot("blue", "blue");
    // A red firefly in reach glows round the amulet; take it: blue + red.
    display->FireflyColorVisible(Color::Red(), false);
    display->FireflyHintEnable(CanvasCalls::HINT_ADD);
    shoot("blue-red-in-reach", "blue");
    display->FireflyColorInvisible();
    display->AmuletAddOrb(Color::Red());
    display->FireflyHintEnable(CanvasCalls::HINT_DROP);
    shoot("blue-with-red", "magenta");
    display->AmuletChangeColor(true, Color::Blue());
    shoot("red-with-red", "red");
    display->AmuletChangeColor(true, Color::Red());
    shoot("green-with-red", "yellow");
    display->AmuletAddOrb(Color::Black());
    display->AmuletAddOrb(Color::Blue());
    display->FireflyHintEnable(CanvasCalls::HINT_CHANGE);
    display->FireflyColorVisible(Color::Green(), false);
    shoot("green-with-blue", "cyan");
    // Hardcore: the countdown against the level's 85 s.
    display->TimePanel->SetActive(true);
    GameManager::GameState = States::Game;
    display->SetTime();
    shoot("countdown", "cyan");
    EXPECT_EQ(display->LevelTimeText->text(), "01:25");
    EXPECT_LE(h.world().System<ew::UiSystem>().lastDrawCalls(), 4);
    // The hub's display: the keys found, no amulet, no level counters.
    display->TimeStop();
    display->AmuletOff();
    display->FireflyHintOff();
    for (ew::GameObject* part :
         {display->LevelNumPanel.get(), display->CookiePanel.get(), display->TimePanel.get()})
        part->SetActive(false);
    display->KeyPanel->SetActive(true);
    display->KeysCount->SetText("7");
    shoot("hub", "");
    EXPECT_FALSE(display->IsAmuletShown());

    // The training cards over the display, in English and in German (the
    // longest words of the Latin languages).
    ASSERT_TRUE(LocalizationTable::ReadFile("text/localization.txt", GameManager::LocalizeText));
    ASSERT_TRUE(h.LoadText("object Training from ui/TrainingPanel\n"));
    TrainingPanel* training = h.world().FindObjectOfType<TrainingPanel>(true);
    ASSERT_NE(training, nullptr);
    for (const char* language : {"en_US", "de_DE"}) {
        GameManager::Language = language;
        for (int world : {1, 0}) {
            GameManager::ActiveWorld = world;
            training->SetTraining(world == 1 ? 0 : 1);
            settle(2);
            ew::Image shot;
            ASSERT_TRUE(runner.ReadPixels(shot));
            const std::string name = std::string(world == 1 ? "training-1-5-" : "training-hub-") + language;
            EXPECT_TRUE(shot.WritePng(outDir + "/hud-" + name + "-" + size.name + ".png"));
            for (ew::Text* text : training->gameObject().GetComponentsInChildren<ew::Text>()) {
                EXPECT_FALSE(text->text().empty()) << name << ": " << text->gameObject().Name();
                EXPECT_FALSE(text->isOverflowing()) << name << ": " << text->text();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplayPicture,
                         testing::Values(ScreenSize{1280, 720, "1280x720"}, ScreenSize{390, 844, "390x844"}),
                         [](const testing::TestParamInfo<ScreenSize>& p) {
                             return std::string(p.param.width > p.param.height ? "Desktop" : "Phone");
                         });

}  // namespace
