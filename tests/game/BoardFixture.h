#pragma once
// A headless board for the mechanism tests: the harness with the game's
// components, the board's clips, a recorder standing in for the canvas's
// sounds, and stepping by physics steps.
//
//   BoardFixture b;
//   b.Load("place FloorGrid @g 0 0 0 state=Closed\n");
//   b.h.Get<GridScript>("g")->ChangeState(false);
//   b.Fixed(5);                                   // five physics steps
//   EXPECT_EQ(b.sounds.Count(GameManager::SOUND_DOOR_OPENS), 0);

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "tests/support/Harness.h"

struct BoardSounds : CanvasListener {
    struct Sound {
        int32_t number;
        float volume;
    };
    std::vector<Sound> played;
    void PlaySound(int32_t number, float volume, bool, bool) override { played.push_back({number, volume}); }
    int Count(int32_t number) const {
        int n = 0;
        for (const Sound& s : played)
            n += s.number == number;
        return n;
    }
};

class BoardFixture {
public:
    ew::test::Harness h{RegisterGameComponents};
    BoardSounds sounds;
    CanvasCalls::Scoped canvas{sounds};

    BoardFixture() {
        static const bool clips =
            ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/board.anim");
        EXPECT_TRUE(clips);
        ew::Random::InitState(11);
        GameManager::GameState = States::Game;
        GameManager::LevelRestarted = false;
        GameManager::ExitGridClose = false;
    }
    ~BoardFixture() {
        GameManager::LevelRestarted = false;
        GameManager::ExitGridClose = false;
        GameManager::GameState = States::MainMenu;
    }

    // Loads a level text; a failure fails the test.
    void Load(std::string_view text) {
        ew::SceneLoadResult result = h.LoadText(text);
        ASSERT_TRUE(result) << result.error;
    }
    // Frames until `n` more physics steps have run.
    void Fixed(int n) {
        const std::int64_t end = h.world().clock().fixedStepCount + n;
        while (h.world().clock().fixedStepCount < end)
            h.Step();
    }
    std::int64_t steps() const { return const_cast<ew::test::Harness&>(h).world().clock().fixedStepCount; }
};
