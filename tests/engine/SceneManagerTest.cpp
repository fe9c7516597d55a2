// The scene manager: build list, loads by name and index that finish at the
// end of the frame, persistent objects, and refusals that change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "tests/support/Harness.h"
#include "tests/support/SceneTestComponents.h"

namespace ew::test {
namespace {

// Counts its calls, to see which frame the old and new scenes run in.
class Counter : public Behaviour {
public:
    int starts = 0, updates = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};

void RegisterAll(ComponentRegistry& registry) {
    RegisterSceneTestComponents(registry);
    registry.Register<Counter>("Counter");
}

class SceneManagerFixture : public testing::Test {
protected:
    void SetUp() override {
        // One folder per process: CTest runs the fixture's tests side by side.
        root_ = std::filesystem::temp_directory_path() / ("ew-scene-manager-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "levels");
        std::ofstream(root_ / "scenes" / "MainMenu.scene")
            << "object Menu\n    tag Room\n    component Counter\n";
        std::ofstream(root_ / "levels" / "Level-2-14.level")
            << "legend = TestCell\nmap 0\n    ==\nobject Hero\n    tag Player\n    component Counter\n";
        std::ofstream(root_ / "levels" / "Level-1-1.level") << "object Hero\n    component NoSuchType\n";
        h_.scenes().SetAssetRoot(root_.string());
        h_.prefabs().SetDirectory(EW_SOURCE_DIR "/assets/prefabs");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
    Harness h_{RegisterAll};
};

TEST(SceneManager, BuildListNamesEveryScene) {
    World world;
    auto& scenes = world.System<SceneManager>();
    EXPECT_EQ(scenes.Order(), SystemOrder::Scenes);
    ASSERT_EQ(scenes.buildList().size(), 82u);
    EXPECT_EQ(scenes.SceneNameAt(0), "MainMenu");
    EXPECT_EQ(scenes.SceneNameAt(1), "AllWorlds");
    EXPECT_EQ(scenes.SceneNameAt(2), "Level-1-1");
    EXPECT_EQ(scenes.SceneNameAt(21), "Level-1-20");
    EXPECT_EQ(scenes.SceneNameAt(22), "Level-2-1");
    EXPECT_EQ(scenes.SceneNameAt(81), "Level-4-20");
    EXPECT_EQ(scenes.SceneNameAt(82), "");
    EXPECT_EQ(scenes.BuildIndexOf("Level-2-14"), 2 + 20 + 13);
    EXPECT_EQ(scenes.BuildIndexOf("Level-0-1"), -1);
    EXPECT_EQ(scenes.ActiveSceneBuildIndex(), -1);
    EXPECT_FALSE(scenes.IsLoaded("MainMenu"));
}

TEST_F(SceneManagerFixture, LoadFinishesAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    SceneManager& scenes = h_.scenes();
    ASSERT_TRUE(h_.LoadScene("MainMenu"));
    EXPECT_EQ(scenes.ActiveSceneName(), "MainMenu");
    EXPECT_EQ(scenes.ActiveSceneBuildIndex(), 0);
    GameObject* menu = h_.WithTag("Room");
    ASSERT_NE(menu, nullptr);
    Ref<GameObject> menuRef = *menu;
    GameObject& canvas = h_.world().CreateObject("Canvas");
    canvas.AddComponent<Counter>();
    GameObject& child = h_.world().CreateObject("Panel", &canvas.transform());
    scenes.DontDestroyOnLoad(child);  // marks the whole canvas
    h_.Step(1);

    // Asked by index from outside a frame: the next frame still runs the old scene, then switches.
    ASSERT_TRUE(scenes.LoadSceneAsync(scenes.BuildIndexOf("Level-2-14")));
    EXPECT_TRUE(scenes.IsLoading());
    EXPECT_TRUE(scenes.IsLoaded("MainMenu"));
    h_.Step(1);
    EXPECT_FALSE(menuRef);  // gone
    EXPECT_TRUE(scenes.IsLoaded("Level-2-14"));
    EXPECT_FALSE(scenes.IsLoaded("MainMenu"));
    EXPECT_EQ(scenes.ActiveSceneBuildIndex(), 35);
    EXPECT_FALSE(scenes.IsLoading());

    // The new scene is in place before the next frame: Start, then Update, in that frame.
    GameObject* hero = h_.WithTag("Player");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetComponent<Counter>()->starts, 0);
    h_.Step(1);
    EXPECT_EQ(hero->GetComponent<Counter>()->starts, 1);
    EXPECT_EQ(hero->GetComponent<Counter>()->updates, 1);
    EXPECT_EQ(h_.Find("Canvas"), &canvas);
    EXPECT_EQ(h_.Find("Panel"), &child);
    EXPECT_EQ(h_.world().FindObjectsOfType<TestCell>().size(), 2u);
    EXPECT_EQ(h_.world().ObjectCount(), 5u);  // canvas, panel, two cells, hero
}

// A request made during Update loads at that frame's end, and the old scene
// still finishes the frame it asked in.
class Loader : public Behaviour {
public:
    int updates = 0;
    void Update() override {
        if (++updates == 2) world()->System<SceneManager>().LoadSceneAsync("Level-2-14");
    }
    void LateUpdate() override { lateAfterRequest = updates >= 2; }
    bool lateAfterRequest = false;
};

TEST_F(SceneManagerFixture, RequestInUpdateLoadsAtThatFramesEnd) {
    GameObject& old = h_.world().CreateObject("Old");
    Loader& loader = old.AddComponent<Loader>();
    Ref<Loader> loaderRef = loader;
    h_.Step(1);
    const auto frame = h_.frame();
    h_.Step(1);
    EXPECT_EQ(h_.frame(), frame + 1);
    EXPECT_FALSE(loaderRef);
    EXPECT_TRUE(h_.scenes().IsLoaded("Level-2-14"));
    EXPECT_NE(h_.WithTag("Player"), nullptr);
}

TEST_F(SceneManagerFixture, MissingOrBrokenScenesAreRefusedWithoutChange) {
    ASSERT_TRUE(h_.LoadScene("MainMenu"));
    h_.Step(1);  // the loading holder goes at this frame's destroy point
    const std::size_t before = h_.world().ObjectCount();
    LogCapture capture;
    EXPECT_FALSE(h_.scenes().LoadSceneAsync("Level-3-3"));  // in the build list, no file yet
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "scene 'Level-3-3' not found"));
    EXPECT_FALSE(h_.scenes().LoadSceneAsync("Level-1-1"));  // broken
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Level-1-1.level:2: unknown component type 'NoSuchType'"));
    EXPECT_FALSE(h_.scenes().LoadSceneAsync(82));
    EXPECT_FALSE(h_.scenes().LoadSceneAsync(-1));
    EXPECT_FALSE(h_.scenes().IsLoading());
    h_.Step(2);
    EXPECT_TRUE(h_.scenes().IsLoaded("MainMenu"));
    EXPECT_EQ(h_.world().ObjectCount(), before);
}

TEST(SceneHarness, StepsScriptedInputAndFindsObjects) {
    Harness h(RegisterAll);
    ASSERT_TRUE(h.LoadText("place TestHero @hero 0 0.5 0\n"));
    ASSERT_TRUE(h.Input("0 key down Space\n3 key up Space\n"));
    EXPECT_EQ(h.ById("hero"), h.WithTag("Player"));
    int downFrames = 0;
    EXPECT_TRUE(h.StepUntil(
        [&] {
            downFrames += ew::Input::GetKey(Key::Space) ? 1 : 0;
            return h.frame() == 6;
        },
        10));
    EXPECT_EQ(downFrames, 3);
    EXPECT_FALSE(h.StepUntil([] { return false; }, 5));
    EXPECT_EQ(h.frame(), 11);
    EXPECT_FALSE(h.Input("not an event\n"));
}

}  // namespace
}  // namespace ew::test
