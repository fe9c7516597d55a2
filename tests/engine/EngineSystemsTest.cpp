// The frame loop's engine systems: input opens the frame, changed preferences
// are on disk at its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PreferenceFlusher.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"

namespace ew {
namespace {

class KeyWatcher : public Behaviour {
public:
    int downs = 0;
    void Update() override { downs += Input::GetKeyDown(Key::Space) ? 1 : 0; }
};

TEST(EngineSystems, InputPushedBetweenFramesIsSeenInTheNextFrameOnly) {
    Input::Reset();
    World world;
    world.System<InputSystem>();
    KeyWatcher& watcher = world.CreateObject("w").AddComponent<KeyWatcher>();
    Input::Push(InputEvent::KeyDown(Key::Space));
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    EXPECT_EQ(watcher.downs, 1);
    Input::Reset();
}

TEST(EngineSystems, ChangedPreferencesAreWrittenAtTheEndOfTheFrame) {
    const auto folder = std::filesystem::temp_directory_path() / ("ew-flush-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "preferences.json";
    {
        PreferenceStore store(file);
        SetPrefs(&store);
        World world;
        world.System<PreferenceFlusher>();
        Prefs().SetInt("GamePhase", 3);
        EXPECT_FALSE(std::filesystem::exists(file));
        world.Frame(1.0 / 60);
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_FALSE(store.IsDirty());
        SetPrefs(nullptr);
    }
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("GamePhase"), 3);
    std::filesystem::remove_all(folder);
}

// A level loaded at the end of a frame makes the systems its components need
// (physics, animation, ...): the list of systems grew under the loop that was
// calling them, which crashed a long run after a level switch.
template <int kOrder>
class CountingSystem : public EngineSystem {
public:
    explicit CountingSystem(World& /*world*/) {}
    int Order() const override { return kOrder; }
    void EndFrame(World& /*world*/) override { ++ends; }
    int ends = 0;
};

class GrowingSystem : public EngineSystem {
public:
    explicit GrowingSystem(World& /*world*/) {}
    int Order() const override { return 50; }
    void EndFrame(World& world) override {
        world.System<CountingSystem<10>>();
        world.System<CountingSystem<60>>();
        world.System<CountingSystem<70>>();
        world.System<CountingSystem<80>>();
        world.System<CountingSystem<90>>();
        if (removeSelf) world.RemoveSystem(*this);
    }
    bool removeSelf = false;
};

TEST(EngineSystems, SystemsMadeOrRemovedDuringAPassAreSafe) {
    World world;
    world.System<CountingSystem<1>>();
    world.System<GrowingSystem>();
    world.Frame(1.0 / 60);
    // Those after the one that made them run in the same pass, the one before from the next frame.
    EXPECT_EQ(world.System<CountingSystem<60>>().ends, 1);
    EXPECT_EQ(world.System<CountingSystem<90>>().ends, 1);
    EXPECT_EQ(world.System<CountingSystem<10>>().ends, 0);
    world.System<GrowingSystem>().removeSelf = true;
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.System<CountingSystem<1>>().ends, 2);
    EXPECT_EQ(world.System<CountingSystem<10>>().ends, 1);
    EXPECT_EQ(world.System<CountingSystem<60>>().ends, 2)
        << "the next one runs after a system removed itself";
    EXPECT_EQ(world.FindSystem<GrowingSystem>(), nullptr);
}

}  // namespace
}  // namespace ew
