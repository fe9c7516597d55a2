// The finish cell and the hub's portals through the frame loop: a stand-in
// hero body walks into the goal's light, the finish writes the progress
// record and asks the canvas for the level-end panel and the gallery; a
// portal makes its world active and asks for its map. One test plays the
// real raccoon: it takes the key of 1-8 on its entry step and finishes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/FinishCellScript.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/HeroComponents.h"
#include "progress/SaveLoadScript.h"
#include "tests/game/StandInHero.h"
#include "tests/support/Harness.h"

namespace {

void RegisterAll(ew::ComponentRegistry& registry) {
    RegisterGameComponents(registry);
    RegisterHeroComponents(registry);
}

// Stands in for the canvas: every request, in order, and the sounds apart
// (the raccoon's footsteps play too).
struct FinishCanvas : CanvasListener {
    std::vector<std::string> calls;
    std::vector<int32_t> sounds;
    void PlaySound(int32_t number, float, bool, bool) override { sounds.push_back(number); }
    void SetTrainingOff() override { calls.push_back("training off"); }
    void DeleteLoopedSounds() override { calls.push_back("looped off"); }
    void SetLevelEndPanel() override { calls.push_back("end panel"); }
    void SetMap() override { calls.push_back("map " + std::to_string(GameManager::ActiveWorld)); }
    void GallerySetArchive(int32_t page, bool buttons) override {
        calls.push_back("gallery page " + std::to_string(page) + (buttons ? " buttons" : ""));
    }
    void GallerySetImage(int32_t num) override { calls.push_back("gallery image " + std::to_string(num)); }
};

class FinishTest : public ::testing::Test {
protected:
    ew::test::Harness h{RegisterAll};

    void SetUp() override {
        SaveLoadScript::Nodes = NodesV1{};
        SaveLoadScript::Nodes.CreateArrays();
        GameManager::GameState = States::Game;
        GameManager::KeyLevelTaked = false;
        GameManager::ArchiveLevelTaked = false;
    }
    void TearDown() override {
        SaveLoadScript::Nodes = NodesV1{};
        GameManager::ActiveWorld = 0;
        GameManager::ActiveLevel = 0;
        GameManager::KeyLevelTaked = false;
        GameManager::ArchiveLevelTaked = false;
        GameManager::GameState = States::MainMenu;
    }

    void Load(const std::string& text) {
        ew::SceneLoadResult result = h.LoadText(text);
        ASSERT_TRUE(result) << result.error;
    }

    // A body tagged Player with the hero's boxes: a solid one on the body and
    // a trigger volume on a child, so two colliders enter whatever it reaches.
    ew::GameObject& StandIn(float x, float z) { return MakeStandInHero(h.world(), x, z); }
    void WalkMinusZ(ew::GameObject& p) { WalkStandInMinusZ(h, p); }

    // Level W-L with the key and page taken or not, finished by walking in.
    void FinishLevel(int32_t world, int32_t level, bool key, bool page) {
        GameManager::ActiveWorld = world;
        GameManager::ActiveLevel = level;
        Load("place FinishCell @f 0 0 0\n");
        ew::GameObject& p = StandIn(0.0f, 1.0f);
        h.Step();
        GameManager::KeyLevelTaked = key;
        GameManager::ArchiveLevelTaked = page;
        WalkMinusZ(p);
    }
};

NodesV1 Fresh() {
    NodesV1 nodes;
    nodes.CreateArrays();
    return nodes;
}

struct FinishCase {
    const char* name;
    int32_t world, level;
    bool key, page;
    void (*expect)(NodesV1&);
    std::vector<std::string> canvas;
};

TEST_F(FinishTest, RecordsTheLevelItsKeyAndPageAndTellsTheGallery) {
    const std::vector<std::string> plain = {"training off", "looped off", "end panel"};
    const std::vector<FinishCase> cases = {
        {"1-8 with the key", 1, 8, true, false,
         [](NodesV1& n) {
             n.Map1[7] = true;
             n.Map1Keys[0] = true;
         },
         plain},
        {"1-8 without the key", 1, 8, false, false, [](NodesV1& n) { n.Map1[7] = true; }, plain},
        {"2-9 with key and page",
         2,
         9,
         true,
         true,
         [](NodesV1& n) {
             n.Map2[8] = true;
             n.Map2Keys[3] = true;
             n.Map2Archives[2] = true;
         },
         {"training off", "looped off", "end panel", "gallery page 1", "gallery image 2"}},
        {"1-16 with its page, found on the second gallery page",
         1,
         16,
         false,
         true,
         [](NodesV1& n) {
             n.Map1[15] = true;
             n.Map2Archives[0] = true;
         },
         {"training off", "looped off", "end panel", "gallery page 1", "gallery image 0"}},
        {"4-2 with its page, the last gallery page",
         4,
         2,
         false,
         true,
         [](NodesV1& n) {
             n.Map4[1] = true;
             n.Map4Archives[4] = true;
         },
         {"training off", "looped off", "end panel", "gallery page 3", "gallery image 4"}},
        // World 4 has no keys; a key in it records nothing.
        {"4-9 with a key", 4, 9, true, false, [](NodesV1& n) { n.Map4[8] = true; }, plain},
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        h.world().DestroyAll();
        h.Step();
        FinishCanvas canvas;
        CanvasCalls::Scoped installed{canvas};
        FinishLevel(c.world, c.level, c.key, c.page);
        NodesV1 expected = Fresh();
        c.expect(expected);
        EXPECT_TRUE(SaveLoadScript::Nodes == expected);
        EXPECT_EQ(canvas.calls, c.canvas);
        EXPECT_EQ(GameManager::GameState, States::EndLevel);
    }
}

TEST_F(FinishTest, TheEndOfTheFirstWorldRaisesTheStoryPhaseButNeverLowersIt) {
    const std::vector<std::pair<int32_t, int32_t>> phases = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 4}};
    for (const auto& [before, after] : phases) {
        SCOPED_TRACE(before);
        h.world().DestroyAll();
        h.Step();
        SetUp();
        SaveLoadScript::Nodes.GamePhase = before;
        FinishCanvas canvas;
        CanvasCalls::Scoped installed{canvas};
        FinishLevel(1, 20, false, false);
        EXPECT_EQ(SaveLoadScript::Nodes.GamePhase, after);
        EXPECT_TRUE(SaveLoadScript::Nodes.Map1[19]);
    }
    // Level 20 of another world is not the end of the first.
    h.world().DestroyAll();
    h.Step();
    SetUp();
    FinishCanvas canvas;
    CanvasCalls::Scoped installed{canvas};
    FinishLevel(2, 20, false, false);
    EXPECT_EQ(SaveLoadScript::Nodes.GamePhase, 0);
}

TEST_F(FinishTest, WhatIsAlreadyRecordedStaysAndAStrayPageBothersNoGallery) {
    FinishCanvas canvas;
    CanvasCalls::Scoped installed{canvas};
    // 1-8 was finished with its key before; this time without it.
    SaveLoadScript::Nodes.Map1[7] = true;
    SaveLoadScript::Nodes.Map1Keys[0] = true;
    SaveLoadScript::Nodes.Map3Hardcore[2] = true;
    NodesV1 before = SaveLoadScript::Nodes;
    ew::LogCapture capture;
    // 1-5 has neither key nor page: what was picked up there has nowhere to go.
    FinishLevel(1, 5, true, true);
    before.Map1[4] = true;
    EXPECT_TRUE(SaveLoadScript::Nodes == before);
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"training off", "looped off", "end panel"}));
    EXPECT_TRUE(capture.Contains(ew::LogLevel::Warning, "1-5 has no archive page"));
}

TEST_F(FinishTest, ALevelNumberOutsideTheWorldRecordsNothing) {
    FinishCanvas canvas;
    CanvasCalls::Scoped installed{canvas};
    ew::LogCapture capture;
    GameManager::ActiveWorld = 2;
    for (int32_t level : {0, 21}) {
        GameManager::ActiveLevel = level;
        FinishCellScript::SetFinish();
    }
    EXPECT_TRUE(SaveLoadScript::Nodes == Fresh());
    EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "level 2-21 does not exist"));
    // The hub records nothing and complains of nothing.
    ew::LogCapture hub;
    GameManager::ActiveWorld = 0;
    GameManager::ActiveLevel = 3;
    FinishCellScript::SetFinish();
    EXPECT_TRUE(SaveLoadScript::Nodes == Fresh());
    EXPECT_FALSE(hub.Contains(ew::LogLevel::Error, ""));
}

TEST_F(FinishTest, WithoutTheCanvasTheFinishOnlyEndsTheLevel) {
    FinishLevel(1, 8, true, true);
    EXPECT_EQ(GameManager::GameState, States::EndLevel);
    EXPECT_TRUE(SaveLoadScript::Nodes == Fresh());
}

TEST_F(FinishTest, TheFinishAnswersTheHeroOnlyAndOncePerVisit) {
    FinishCanvas canvas;
    CanvasCalls::Scoped installed{canvas};
    GameManager::ActiveWorld = 1;
    GameManager::ActiveLevel = 3;
    Load("place FinishCell @f 0 0 0\n");
    // Something else walks in: a box on a body without the hero's tag.
    ew::GameObject& other = StandIn(0.0f, 1.0f);
    other.SetTag("Enemy");
    h.Step();
    WalkMinusZ(other);
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(GameManager::GameState, States::Game);

    // The hero's two boxes enter on different steps; one finish.
    ew::GameObject& hero = StandIn(0.0f, 1.0f);
    h.Step();
    WalkMinusZ(hero);
    h.Step(10);
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"training off", "looped off", "end panel"}));
}

TEST_F(FinishTest, APortalMakesItsWorldActiveAndOpensItsMapOncePerVisit) {
    FinishCanvas canvas;
    CanvasCalls::Scoped installed{canvas};
    GameManager::ActiveWorld = 0;
    Load("place FinishCellPortal @p 0 0 0 WorldNum=3\n");
    ew::GameObject& hero = StandIn(0.0f, 1.0f);
    h.Step();
    WalkMinusZ(hero);
    EXPECT_EQ(GameManager::ActiveWorld, 3);
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"training off", "map 3"}));
    EXPECT_EQ(GameManager::GameState, States::Game);  // a portal ends nothing
    EXPECT_TRUE(SaveLoadScript::Nodes == Fresh());

    // Out through the far side and back in: the map opens again.
    WalkMinusZ(hero);
    for (int i = 0; i < 30; ++i) {
        hero.transform().Translate({0.0f, 0.0f, 1.0f / 30.0f}, ew::Space::World);
        h.Step();
    }
    EXPECT_EQ(canvas.calls.size(), 4u);
}

TEST_F(FinishTest, APortalToAWorldThatDoesNotExistOpensTheMapOfTheCurrentOne) {
    FinishCanvas canvas;
    CanvasCalls::Scoped installed{canvas};
    GameManager::ActiveWorld = 2;
    Load("place FinishCellPortal @p 0 0 0 WorldNum=5\n");
    ew::GameObject& hero = StandIn(0.0f, 1.0f);
    h.Step();
    WalkMinusZ(hero);
    EXPECT_EQ(GameManager::ActiveWorld, 2);
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"training off", "map 2"}));
}

TEST_F(FinishTest, WithoutTheCanvasAPortalStillChoosesItsWorld) {
    GameManager::ActiveWorld = 0;
    Load("place FinishCellPortal @p 0 0 0 WorldNum=4\n");
    ew::GameObject& hero = StandIn(0.0f, 1.0f);
    h.Step();
    WalkMinusZ(hero);
    EXPECT_EQ(GameManager::ActiveWorld, 4);
}

TEST_F(FinishTest, TheRaccoonTakesTheKeyOnItsEntryStepAndFinishesOneEight) {
    ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/hero.anim");
    FinishCanvas canvas;
    CanvasCalls::Scoped installed{canvas};
    GameManager::ActiveWorld = 1;
    GameManager::ActiveLevel = 8;
    GameManager::KeyLevelTaked = true;  // left over: the hero's creation clears it
    // The hero starts under the key and steps onto the goal toward -z.
    Load(
        "legend = CellStone\n"
        "map 0 origin 0 1\n"
        "    =\n"
        "place FinishCell 0 0 0\n"
        "place Key @key 0 0.9 1\n"
        "place Hero @hero 0 0.5 1\n");
    ASSERT_TRUE(h.StepUntil([] { return GameManager::GameState == States::EndLevel; }, 120));
    EXPECT_TRUE(SaveLoadScript::Nodes.Map1[7]);
    EXPECT_TRUE(SaveLoadScript::Nodes.Map1Keys[0]);
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"training off", "looped off", "end panel"}));
    EXPECT_EQ(std::count(canvas.sounds.begin(), canvas.sounds.end(), GameManager::SOUND_KEY_ADD), 1);
    h.Step();
    EXPECT_EQ(h.WithTag(Tags::Key), nullptr);
}

}  // namespace
