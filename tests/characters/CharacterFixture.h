#pragma once
// What the characters' tests share: a recorder standing in for the canvas
// (sounds, restarts after a catch, dialogs, the level display), the game's
// components and clips, and a clean slate of GameManager's values.
//
//   CharacterTest::SetUp() loads the clips and models and clears the globals;
//   CharacterCanvas canvas; CanvasCalls::Scoped on{canvas};
//   ew::test::Harness h(RegisterAllComponents); h.LoadFile("assets/levels/test-snail-patrol.level");
//
// The recorder's delayed restart does what the canvas's does at once (sets
// LevelRestarted and GameState Restart) without reloading the scene; its
// dialogs open only when `dialogsOpen` is set, as a canvas with the dialog
// panel would.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationLibrary.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/render/ModelLibrary.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "hero/HeroComponents.h"
#include "tests/support/Harness.h"

struct CharacterCanvas : CanvasListener {
    struct Sound {
        int32_t number;
        float volume;
        bool loop;
    };
    std::vector<Sound> sounds;
    std::set<int32_t> playing;  // what CheckSound answers true for
    std::vector<float> delayedRestarts;
    std::vector<int32_t> dialogs;
    int interfaceShown = 0;
    bool dialogsOpen = false;

    void PlaySound(int32_t number, float volume, bool, bool loop) override {
        sounds.push_back({number, volume, loop});
    }
    bool CheckSound(int32_t number) override { return playing.count(number) != 0; }
    void RestartAfter(float seconds) override {
        delayedRestarts.push_back(seconds);
        GameManager::LevelRestarted = true;
        GameManager::GameState = States::Restart;
    }
    bool SetDialog(int32_t number) override {
        dialogs.push_back(number);
        return dialogsOpen;
    }
    void SetInterfaceVisible() override { ++interfaceShown; }

    int Count(int32_t number) const {
        int n = 0;
        for (const Sound& s : sounds)
            n += s.number == number;
        return n;
    }
};

inline void RegisterAllComponents(ew::ComponentRegistry& registry) {
    RegisterGameComponents(registry);
    RegisterHeroComponents(registry);
}

inline std::string ReadRepoFile(const std::string& path) {
    std::ifstream in(std::string(EW_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* clips :
             {"hero.anim", "orb.anim", "board.anim", "snail.anim", "fox.anim", "angler.anim", "keeper.anim"})
            ew::AnimationLibrary::Shared().LoadFile(std::string(EW_SOURCE_DIR "/assets/anim/") + clips);
        ew::ModelLibrary& models = ew::ModelLibrary::Shared();
        if (models.directory() != EW_SOURCE_DIR "/assets/models")
            models.SetDirectory(EW_SOURCE_DIR "/assets/models");
        ResetGlobals();
    }
    void TearDown() override { ResetGlobals(); }
    static void ResetGlobals() {
        GameManager::ActiveWorld = 1;
        GameManager::ActiveLevel = 1;
        GameManager::HardMode = false;
        GameManager::LevelStarted = false;
        GameManager::LevelRestarted = false;
        GameManager::FoxTalk = false;
        GameManager::CookiesLevelCount = 0;
        GameManager::CookiesLevelTaked = 0;
        GameManager::CanvasGame.Reset();
    }
    // The harness resets the input, so the controls go in after it is made.
    static void UseGameControls() {
        auto config = ew::InputConfig::LoadFile(EW_SOURCE_DIR "/assets/input/controls.cfg");
        ASSERT_TRUE(config);
        ew::Input::SetConfig(*config);
    }
    static void Play(ew::test::Harness& h, const std::string& level, const std::string& replay) {
        UseGameControls();
        ASSERT_TRUE(h.LoadFile("assets/levels/" + level + ".level"));
        if (!replay.empty()) {
            ASSERT_TRUE(
                h.Input(ReadRepoFile("tests/game/replays/" + replay + ".replay"), replay + ".replay"));
        }
    }
};
