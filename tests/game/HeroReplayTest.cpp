// A test level solved end to end by a replay script through the real game
// loop: the level file, the prefabs, the desktop keys, physics, routines and
// the hero's animation events.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "board/Firefly.h"
#include "board/GhostCellScript.h"
#include "board/GridScript.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/Controller.h"
#include "hero/HeroComponents.h"
#include "tests/game/HeroBoardFixture.h"
#include "tests/support/Harness.h"

namespace {

// The harness registers the engine's types itself.
void RegisterAll(ew::ComponentRegistry& registry) {
    RegisterGameComponents(registry);
    RegisterHeroComponents(registry);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HeroReplay : public ::testing::Test {
protected:
    void SetUp() override {
        ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/hero.anim");
        ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/orb.anim");
        ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/board.anim");
        ew::ModelLibrary& models = ew::ModelLibrary::Shared();
        if (models.directory() != EW_SOURCE_DIR "/assets/models")
            models.SetDirectory(EW_SOURCE_DIR "/assets/models");
        GameManager::ActiveWorld = 1;
        GameManager::HardMode = false;
        GameManager::LevelStarted = false;
        GameManager::CanvasGame.Reset();
    }
    void TearDown() override {
        GameManager::CookiesLevelCount = 0;
        GameManager::CookiesLevelTaked = 0;
    }
    // The harness resets the input, so the controls go in after it is made.
    static void UseGameControls() {
        auto config = ew::InputConfig::LoadFile(EW_SOURCE_DIR "/assets/input/controls.cfg");
        ASSERT_TRUE(config);
        ew::Input::SetConfig(*config);
    }
};

TEST_F(HeroReplay, GhostBridgeIsCrossedWithAnOrbAndAColourChange) {
    ew::test::Harness h(RegisterAll);
    UseGameControls();
    ASSERT_TRUE(h.LoadFile("assets/levels/test-ghost-bridge.level"));
    const std::string script = ReadFile(EW_SOURCE_DIR "/tests/game/replays/test-ghost-bridge.replay");
    ASSERT_TRUE(h.Input(script, "test-ghost-bridge.replay"));

    Controller* hero = h.Get<Controller>("hero");
    ASSERT_NE(hero, nullptr);
    h.Step(30);
    EXPECT_EQ(GameManager::GameState, States::Game);
    EXPECT_EQ(hero->transform().position().z, 0.0f);
    // The prefab's parts show the orb's colour.
    Firefly* orb = h.Get<Firefly>("orb");
    ASSERT_TRUE(orb && orb->lightColor && orb->matRenderer);
    EXPECT_EQ(orb->lightColor->color, ew::Color::Green());
    EXPECT_EQ(orb->matRenderer->material(0).GetColor("_BaseColor"), ew::Color::Green());

    h.Step(165);  // frame 195: the orb taken, on the first ghost cell
    EXPECT_EQ(hero->fireflyColor(), ew::Color::Green());
    EXPECT_EQ(hero->transform().position().x, 2.0f);

    ASSERT_TRUE(h.StepUntil([&] { return hero->transform().position().x == 5.0f && !hero->moving(); }, 300));
    EXPECT_EQ(hero->lightState(), LightState::Blue);
    EXPECT_EQ(hero->lightColor(), ew::Color(0, 1, 1, 1));
    ASSERT_TRUE(hero->Lantern && hero->LanternMesh);
    EXPECT_EQ(hero->Lantern->color, ew::Color(0, 1, 1, 1));
    EXPECT_EQ(hero->LanternMesh->material(1).GetColor("_Color"), ew::Color(0, 1, 1, 1));
    EXPECT_TRUE(hero->isGrounded());
    EXPECT_NEAR(hero->transform().position().y, 0.5f, 1e-3f);
}

TEST_F(HeroReplay, TrapCellSwapsAndAGhostWallKills) {
    CanvasRecorder canvas;
    CanvasCalls::Scoped installed{canvas};
    ew::test::Harness h(RegisterAll);
    UseGameControls();
    ASSERT_TRUE(h.LoadFile("assets/levels/test-trap.level"));
    ASSERT_TRUE(h.Input(ReadFile(EW_SOURCE_DIR "/tests/game/replays/test-trap.replay"), "test-trap.replay"));
    GhostCellScript* trap = nullptr;
    for (GhostCellScript* cell : h.world().FindObjectsOfType<GhostCellScript>()) {
        if (!cell->TrapColor.empty()) trap = cell;
    }
    ASSERT_NE(trap, nullptr);

    h.Step(110);
    EXPECT_TRUE(trap->trapcolor);
    EXPECT_TRUE(trap->Ghost);
    EXPECT_EQ(canvas.Count(GameManager::SOUND_2COLORS_CUBE), 1);
    h.Step(40);
    EXPECT_FALSE(trap->Ghost) << "blue light brings the swapped cell back";
    EXPECT_TRUE(canvas.restarts.empty());

    h.Step(110);
    EXPECT_FALSE(h.Get<GhostCellScript>("wall")->Ghost);
    EXPECT_EQ(canvas.restarts, std::vector<bool>{true});
    EXPECT_EQ(canvas.Count(GameManager::SOUND_2COLORS_CUBE), 1);
}

TEST_F(HeroReplay, WithoutTheOrbTheHeroStopsAtTheGap) {
    ew::test::Harness h(RegisterAll);
    UseGameControls();
    ASSERT_TRUE(h.LoadFile("assets/levels/test-ghost-bridge.level"));
    ASSERT_TRUE(h.Input("60 key down Up\n200 key up Up\n"));
    Controller* hero = h.Get<Controller>("hero");
    h.Step(260);
    EXPECT_EQ(hero->transform().position().x, 1.0f);
    EXPECT_TRUE(hero->isGrounded());
}

TEST_F(HeroReplay, MechanismLevelIsSolvedThroughGateWalkwaysTeleportAndCookies) {
    // Left over from an earlier level: the level's own start must count afresh.
    GameManager::CookiesLevelTaked = 5;
    GameManager::CookiesLevelCount = 9;
    ew::test::Harness h(RegisterAll);
    UseGameControls();
    ASSERT_TRUE(h.LoadFile("assets/levels/test-mechanisms.level"));
    ASSERT_TRUE(h.Input(ReadFile(EW_SOURCE_DIR "/tests/game/replays/test-mechanisms.replay"),
                        "test-mechanisms.replay"));
    Controller* hero = h.Get<Controller>("hero");
    GridScript* gate = h.Get<GridScript>("gate");
    GridScript* exit = h.Get<GridScript>("exit");
    ASSERT_TRUE(hero && gate && exit);
    const auto cell = [&] {
        const ew::Vector3 p = hero->transform().position();
        return std::to_string(static_cast<int>(std::lround(p.x))) + "," +
               std::to_string(static_cast<int>(std::lround(p.z)));
    };

    h.Step(148);
    EXPECT_EQ(cell(), "2,0") << "the closed gate stops the third step";
    EXPECT_TRUE(gate->closed());
    h.Step(30);  // frame 178
    EXPECT_EQ(cell(), "2,-1");
    EXPECT_FALSE(gate->closed());

    h.Step(250);  // frame 428: carried up the reversed walkways
    EXPECT_EQ(cell(), "5,3");
    EXPECT_EQ(GameManager::CookiesLevelTaked, 2);
    EXPECT_TRUE(exit->closed()) << "two cookies of three";

    ASSERT_TRUE(h.StepUntil([] { return GameManager::GameState == States::EndLevel; }, 600));
    EXPECT_EQ(cell(), "0,4");
    EXPECT_EQ(GameManager::CookiesLevelTaked, 3);
    EXPECT_TRUE(h.AllWithTag(Tags::Cookie).empty());
    EXPECT_FALSE(exit->closed());
    // A cookie counted past the total leaves the way out open.
    Controller::UpdateCookies();
    h.Step(60);
    EXPECT_FALSE(exit->closed());
}

// Leaving out frames that look the same changes nothing the game decides:
// the solution plays to the same end, through the same cells at the same
// frames, with pacing on (a device that draws only changed frames) and off.
TEST_F(HeroReplay, PacingChangesNoGameResult) {
    const auto play = [&](bool pacing, long long& drawn) {
        GameManager::CookiesLevelTaked = 0;
        GameManager::CookiesLevelCount = 0;
        ew::test::Harness h(RegisterAll);
        UseGameControls();
        ew::NullRenderDevice device;
        auto& render = h.world().System<ew::RenderSystem>();
        render.SetDevice(&device);
        render.SetSkipUnchanged(pacing);
        render.SetAmbientRate(pacing ? ew::RenderSystem::kAmbientRate : 0.0);
        ew::GameObject& eye = h.world().CreateObject("Camera");
        eye.AddComponent<ew::Camera>().targetTexture = std::make_shared<ew::RenderTexture>(32, 32, 0);
        eye.transform().SetPosition(ew::Vector3(-7.0f, 4.3f, -3.0f));
        eye.transform().SetEulerAngles(ew::Vector3(25.0f, 60.255f, 0.0f));
        EXPECT_TRUE(h.LoadFile("assets/levels/test-mechanisms.level"));
        EXPECT_TRUE(h.Input(ReadFile(EW_SOURCE_DIR "/tests/game/replays/test-mechanisms.replay"),
                            "test-mechanisms.replay"));
        Controller* hero = h.Get<Controller>("hero");
        std::string trace;
        for (int frame = 0; frame < 1000 && GameManager::GameState != States::EndLevel; ++frame) {
            h.Step(1);
            const ew::Vector3 p = hero ? hero->transform().position() : ew::Vector3(0.0f);
            trace += std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + ";";
        }
        trace += " cookies " + std::to_string(GameManager::CookiesLevelTaked) + " steps " +
                 std::to_string(h.world().clock().fixedStepCount) + " state " +
                 std::to_string(static_cast<int>(GameManager::GameState));
        drawn = render.framesDrawn();
        render.SetDevice(nullptr);
        return trace;
    };
    long long drawnPaced = 0, drawnAll = 0;
    const std::string paced = play(true, drawnPaced);
    const std::string every = play(false, drawnAll);
    EXPECT_EQ(GameManager::GameState, States::EndLevel);
    EXPECT_EQ(paced, every);
    EXPECT_LE(drawnPaced, drawnAll);
}

// A level at rest is never still (the raccoon breathes, cookies bob and
// spin, the belt runs, sparkles drift), but all of that is ambient motion:
// once the player is quiet it is drawn at the ambient rate, and the first key
// is drawn in its own frame. The same solution plays to the same end with the
// ambient rate on (see PacingChangesNoGameResult).
TEST_F(HeroReplay, AQuietLevelDrawsItsAmbientMotionAtTheAmbientRate) {
    // A forest level's air (the flock crossing, the falling leaves) is
    // ambient motion too.
    for (const char* level : {"test-mechanisms", "Level-1-12"}) {
        SCOPED_TRACE(level);
        ew::test::Harness h(RegisterAll);
        UseGameControls();
        ew::NullRenderDevice device;
        auto& render = h.world().System<ew::RenderSystem>();
        render.SetDevice(&device);
        render.SetAmbientRate(ew::RenderSystem::kAmbientRate);
        ew::GameObject& eye = h.world().CreateObject("Camera");
        eye.AddComponent<ew::Camera>().targetTexture = std::make_shared<ew::RenderTexture>(32, 32, 0);
        eye.transform().SetPosition(ew::Vector3(-7.0f, 4.3f, -3.0f));
        eye.transform().SetEulerAngles(ew::Vector3(25.0f, 60.255f, 0.0f));
        ASSERT_TRUE(h.LoadFile(std::string("assets/levels/") + level + ".level"));
        h.Step(300);  // the entry step, then three quiet seconds
        const long long before = render.framesDrawn();
        h.Step(120);
        EXPECT_EQ(render.framesDrawn() - before, 30) << "two seconds of ambient frames";
        ew::Input::Push(ew::InputEvent::KeyDown(ew::Key::Space));
        h.Step(1);
        EXPECT_TRUE(render.drewLastFrame());
        ew::Input::Push(ew::InputEvent::KeyUp(ew::Key::Space));
        render.SetDevice(nullptr);
    }
}

// Every test level loads and its hero makes the entry step onto ground.
TEST_F(HeroReplay, TestLevelsLoadAndStart) {
    for (const char* level : {"test-walk", "test-trap", "test-ghost-bridge", "test-mechanisms"}) {
        SCOPED_TRACE(level);
        GameManager::LevelStarted = false;
        ew::test::Harness h(RegisterAll);
        UseGameControls();
        ASSERT_TRUE(h.LoadFile(std::string("assets/levels/") + level + ".level"));
        Controller* hero = h.Get<Controller>("hero");
        ASSERT_NE(hero, nullptr);
        h.Step(60);
        EXPECT_EQ(GameManager::GameState, States::Game);
        EXPECT_TRUE(hero->isGrounded());
        EXPECT_EQ(hero->transform().position().z, 0.0f);
    }
}

}  // namespace
