#pragma once
// SceneManager: the world's scenes. It knows the build list, loads scenes by
// name or build index, keeps objects marked DontDestroyOnLoad across loads,
// and owns the component registry and prefab library the loads use.
//
//   auto& scenes = world.System<ew::SceneManager>();
//   RegisterGameComponents(scenes.registry());   // the game's types, at start-up
//   scenes.SetAssetRoot("assets");
//   scenes.LoadSceneAsync("Level-2-14");
//
// Build list: "MainMenu" (index 0), "AllWorlds" (1), then "Level-W-L" for
// W = 1..4 and L = 1..20 (index 2 + (W-1)*20 + (L-1), so Level-4-20 is 81).
// A scene named N is read from <root>/scenes/N.scene, or else from
// <root>/levels/N.level (both in the same format).
//
// Loading is asynchronous: LoadSceneAsync reads and checks the whole file at
// once (so it can refuse a missing or broken scene right away: it logs
// "file:line: problem", returns false and changes nothing), then at the end
// of the frame in progress (or of the next frame, when asked between frames)
// the old scene's objects are destroyed at the frame's destroy point and the
// new scene's objects are created and woken in EndFrame. The next frame's
// Start and Update already run in the new scene. A later request in the same
// frame replaces an earlier one. Listeners added with AddBeforeWake run at
// that moment, after the old scene is gone and before the new one's objects
// are made, so whatever they reset (the random seed, objects kept across
// loads) the new scene sees from its first Awake.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/PrefabLibrary.h"
#include "engine/scene/PreparedScene.h"
#include "engine/scene/SceneLoader.h"

namespace ew {

class SceneManager final : public EngineSystem {
public:
    explicit SceneManager(World& world);

    int Order() const override { return SystemOrder::Scenes; }
    void EndFrame(World& world) override;

    ComponentRegistry& registry() { return registry_; }
    PrefabLibrary& prefabs() { return prefabs_; }
    SceneLoader& loader() { return loader_; }

    // Where scenes/, levels/ and prefabs/ are; "assets" unless set.
    void SetAssetRoot(std::string root);
    const std::string& assetRoot() const { return assetRoot_; }

    const std::vector<std::string>& buildList() const { return buildList_; }
    int BuildIndexOf(std::string_view name) const;       // -1 when not in the list
    std::string SceneNameAt(int index) const;            // "" when out of range
    std::string ScenePath(std::string_view name) const;  // the file the name loads from, "" if none exists

    bool LoadSceneAsync(std::string_view name);
    bool LoadSceneAsync(int buildIndex);
    // The same from text (tests, tools); `name` becomes the active scene's name.
    bool LoadSceneTextAsync(std::string_view name, std::string_view text);
    bool IsLoading() const { return !pending_.empty(); }

    bool IsLoaded(std::string_view name) const { return loaded_ && activeName_ == name; }
    const std::string& ActiveSceneName() const { return activeName_; }
    // An object of the active scene by the id its file gave it (@gate1), or nullptr.
    GameObject* FindById(std::string_view id) const { return active_.ById(id); }
    const SceneLoadResult& activeScene() const { return active_; }
    int ActiveSceneBuildIndex() const { return BuildIndexOf(activeName_); }

    // The object (its whole tree: a child marks its top-level object) survives scene loads.
    void DontDestroyOnLoad(GameObject& object);
    bool IsPersistent(const GameObject& object) const;

    // Called with the new scene's name before each load's objects wake (see
    // above), in the order added; the id removes it again.
    using WakeListener = std::function<void(const std::string& scene)>;
    int AddBeforeWake(WakeListener listener);
    void RemoveBeforeWake(int id);
    // Loads done so far (a reload counts), for code that settles each new scene.
    int loadCount() const { return loadCount_; }

private:
    bool Request(std::string name, std::string error);

    World& world_;
    ComponentRegistry registry_;
    PrefabLibrary prefabs_;
    SceneLoader loader_;
    std::string assetRoot_ = "assets";
    std::vector<std::string> buildList_;
    std::vector<Ref<GameObject>> persistent_;

    PreparedScene pending_;
    std::string pendingName_;

    std::string activeName_;
    SceneLoadResult active_;
    bool loaded_ = false;
    int loadCount_ = 0;
    std::vector<std::pair<int, WakeListener>> beforeWake_;
    int nextListenerId_ = 1;
};

}  // namespace ew
