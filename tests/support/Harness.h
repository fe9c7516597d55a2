#pragma once
// Harness: a headless game for tests. It owns a World with the engine
// systems (input, scene manager), loads scenes and levels from text or files,
// feeds scripted input and steps fixed 1/60 s frames, the same way the game
// runs on a device, so a test is a pure function of what it feeds in.
//
//   ew::test::Harness h(RegisterGameComponents);   // or Harness h; for engine tests
//   h.LoadText("place Hero @hero 0 0.5 0\n");
//   h.Step(30);  EXPECT_EQ(h.ById("hero")->transform().position().z, -1.0f);
//
// Assets (scenes, levels, prefabs) come from the repository's assets/ folder.
// Input: Input(script) installs a ScriptedInputSource (timed by frame number,
// see ScriptedInputSource.h); the harness removes it and resets Input when it
// goes. The device's language reads as unknown (the game's English) unless a
// test gives one with SystemLanguage::Scoped, so the machine's locale never
// reaches a test. Failed loads and scripts log their error, return it and
// change nothing.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/PrefabLibrary.h"
#include "engine/scene/SceneLoadResult.h"
#include "engine/scene/SceneManager.h"

namespace ew::test {

class Harness {
public:
    using Registration = void (*)(ComponentRegistry&);
    static constexpr double kFrame = 1.0 / 60.0;

    explicit Harness(Registration registerComponents = nullptr);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    World& world() { return *world_; }
    SceneManager& scenes() { return *scenes_; }
    ComponentRegistry& registry() { return scenes_->registry(); }
    PrefabLibrary& prefabs() { return scenes_->prefabs(); }

    // Adds the objects of a scene or level text to the world now (no unload).
    SceneLoadResult LoadText(std::string_view text, std::string_view fileName = "test.level");
    // A file path; a relative path is taken from the repository root.
    SceneLoadResult LoadFile(const std::string& path);
    // Through the scene manager, as the game does: asks for the load and steps
    // the one frame it takes. False (and no change) for a missing or broken scene.
    bool LoadScene(std::string_view name);

    // Replays timed input events; false when the script does not parse.
    bool Input(std::string_view script, std::string_view fileName = "test.replay");

    void Step(int frames = 1);
    // Steps until `done` is true (checked before each frame); false when it is
    // still false after `maxFrames` frames.
    bool StepUntil(const std::function<bool()>& done, int maxFrames);
    std::int64_t frame() const { return world_->clock().frameCount; }

    // Objects of the last load (LoadText, LoadFile or LoadScene) by @id.
    GameObject* ById(std::string_view id) const;
    template <class T>
    T* Get(std::string_view id) const {
        GameObject* object = ById(id);
        return object ? object->GetComponent<T>() : nullptr;
    }
    GameObject* Find(std::string_view name) const { return world_->Find(name); }
    GameObject* WithTag(std::string_view tag) const { return world_->FindWithTag(tag); }
    std::vector<GameObject*> AllWithTag(std::string_view tag) const {
        return world_->FindGameObjectsWithTag(tag);
    }

private:
    std::unique_ptr<World> world_;
    SceneManager* scenes_ = nullptr;
    std::unique_ptr<ScriptedInputSource> input_;
    SceneLoadResult last_;
    bool lastFromManager_ = false;
};

}  // namespace ew::test
