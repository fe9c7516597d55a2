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

}  // namespace
}  // namespace ew
