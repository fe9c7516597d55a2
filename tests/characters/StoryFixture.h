#pragma once
// What the story scenes' tests share (the angler, the keeper, the level and
// hub foxes): CharacterTest's clips and clean globals, plus a fresh progress
// record (story phase 0), no state left from another test, and the camera
// the game puts in front of a level (at (-7, 4.3, -3), turned as the first
// camera facing), which the fox's flights move.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/Tags.h"
#include "progress/SaveLoadScript.h"
#include "tests/characters/CharacterFixture.h"
#include "tests/characters/StoryCanvas.h"

class StoryTest : public CharacterTest {
protected:
    static constexpr float kCameraX = -7.0f, kCameraY = 4.3f, kCameraZ = -3.0f;

    void SetUp() override {
        CharacterTest::SetUp();
        ResetStory();
    }
    void TearDown() override {
        ResetStory();
        CharacterTest::TearDown();
    }
    static void ResetStory() {
        SaveLoadScript::Nodes = NodesV1{};
        GameManager::GameState = States::MainMenu;
        GameManager::ExitGridClose = false;
    }
    // The game's level camera, made before the level so the hero finds it.
    static ew::Transform& AddGameCamera(ew::test::Harness& h) {
        ew::GameObject& cam = h.world().CreateObject("Main Camera");
        cam.SetTag(std::string(Tags::MainCamera));
        cam.AddComponent<ew::Camera>();
        cam.transform().SetPosition({kCameraX, kCameraY, kCameraZ});
        cam.transform().SetEulerAngles({25.0f, 60.255f, 0.0f});
        return cam.transform();
    }
    static void Place(int32_t world, int32_t level) {
        GameManager::ActiveWorld = world;
        GameManager::ActiveLevel = level;
    }
};
