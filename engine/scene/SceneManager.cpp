/*
 * Prepares scenes as soon as they are asked for, but switches to them only in EndFrame. The load
 * calls check and build the scene into pending_, so their return value already tells whether the
 * file is good. EndFrame destroys the old scene's objects except the persistent ones, tells the
 * listeners and commits the new scene. A later successful request before that point replaces the
 * waiting one.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"

namespace ew {

// prefabs_ and loader_ refer to registry_ rather than hold their own, so types registered here or
// later reach both.
SceneManager::SceneManager(World& world) : world_(world), prefabs_(registry_), loader_(registry_, prefabs_) {
    RegisterEngineComponents(registry_);
    SetAssetRoot(assetRoot_);
    buildList_.push_back("MainMenu");
    buildList_.push_back("AllWorlds");
    // Levels start at index 2, after the two menus: Level-1-1 is 2, Level-2-1 is 22 and Level-4-20
    // is 81.
    for (int w = 1; w <= 4; ++w) {
        for (int l = 1; l <= 20; ++l)
            buildList_.push_back("Level-" + std::to_string(w) + "-" + std::to_string(l));
    }
}

// The prefab directory follows the asset root, so both must be changed together through this
// method.
void SceneManager::SetAssetRoot(std::string root) {
    assetRoot_ = std::move(root);
    prefabs_.SetDirectory(assetRoot_ + "/prefabs");
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

std::string SceneManager::SceneNameAt(int index) const {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) return {};
    return buildList_[static_cast<std::size_t>(index)];
}

// Scenes are tried before levels, so a name present in both folders gives the .scene file. An
// empty result means neither exists.
std::string SceneManager::ScenePath(std::string_view name) const {
    for (const char* kind : {"/scenes/", "/levels/"}) {
        const std::string path = assetRoot_ + kind + std::string(name) +
                                 (std::string_view(kind) == "/scenes/" ? ".scene" : ".level");
        if (SceneFileExists(path)) return path;
    }
    return {};
}

bool SceneManager::LoadSceneAsync(std::string_view name) {
    // Names are joined into a path by ScenePath, so a slash would reach into another folder.
    if (name.empty() || name.find('/') != std::string_view::npos) {
        Log::Error("LoadSceneAsync: '", name, "' is not a scene name");
        return false;
    }
    const std::string path = ScenePath(name);
    if (path.empty()) {
        Log::Error(name, ".scene:0: scene '", name, "' not found in ", assetRoot_, "/scenes or ", assetRoot_,
                   "/levels");
        return false;
    }
    // Built in a local first, so a failed load leaves an earlier waiting scene and its name in
    // place.
    PreparedScene prepared;
    if (!loader_.PrepareFile(path, prepared).empty()) return false;
    pending_ = std::move(prepared);
    pendingName_ = std::string(name);
    return true;
}

bool SceneManager::LoadSceneAsync(int buildIndex) {
    const std::string name = SceneNameAt(buildIndex);
    if (name.empty()) {
        Log::Error("LoadSceneAsync: build index ", buildIndex, " is outside the build list (0..",
                   buildList_.size() - 1, ")");
        return false;
    }
    return LoadSceneAsync(name);
}

bool SceneManager::LoadSceneTextAsync(std::string_view name, std::string_view text) {
    PreparedScene prepared;
    // The added .scene ending keeps the loader from treating the text as a level, so it gets no
    // object under its board.
    if (!loader_.Prepare(text, std::string(name) + ".scene", prepared).empty()) return false;
    pending_ = std::move(prepared);
    pendingName_ = std::string(name);
    return true;
}

// Keeps the whole tree: EndFrame decides by top-level objects alone, so it is the root that must
// be listed. Asking twice for the same tree adds one entry.
void SceneManager::DontDestroyOnLoad(GameObject& object) {
    Transform* root = object.transform().root();
    GameObject& top = root ? root->gameObject() : object;
    if (!IsPersistent(top)) persistent_.emplace_back(top);
}

bool SceneManager::IsPersistent(const GameObject& object) const {
    for (const Ref<GameObject>& ref : persistent_) {
        if (ref.get() == &object) return true;
    }
    return false;
}

// The switch happens at the end of the frame: the old scene lives through
// LateUpdate, rendering and the end-of-frame routines, then its objects are
// disabled and destroyed and the new scene wakes before the next frame.
void SceneManager::EndFrame(World& world) {
    // Calls for any other world are ignored, as this manager swaps scenes only in its own.
    if (&world != &world_) return;
    // Handles of destroyed objects are dropped on every call, even with no scene waiting, so the
    // list does not fill up with them.
    persistent_.erase(
        std::remove_if(persistent_.begin(), persistent_.end(), [](const auto& r) { return !r; }),
        persistent_.end());
    if (pending_.empty()) return;
    // The top-level objects are collected before any is destroyed, so the destruction does not
    // disturb the walk over the world. Children go with their parents.
    std::vector<Ref<GameObject>> oldScene;
    for (GameObject* object : world.AllObjects()) {
        if (!object->transform().parent() && !IsPersistent(*object)) oldScene.emplace_back(*object);
    }
    // OnDestroy calls may take other objects along; the handles tell what is left.
    for (Ref<GameObject>& ref : oldScene) {
        if (GameObject* object = ref.get()) world.DestroyImmediate(*object);
    }
    // A listener may add or remove listeners; it walks a copy.
    const auto listeners = beforeWake_;
    // Listeners run when the old scene is gone and before the new one wakes, so what they set up
    // is ready for its first Awake.
    for (const auto& [id, listener] : listeners)
        listener(pendingName_);
    active_ = SceneLoadResult::Success();
    // Commit also empties pending_, so the next call returns early unless another scene has been
    // prepared.
    pending_.Commit(world, active_);
    activeName_ = pendingName_;
    loaded_ = true;
    ++loadCount_;
    pendingName_.clear();
}

// Ids come from a counter and are not positions, so removing one listener leaves the ids of the
// others valid.
int SceneManager::AddBeforeWake(WakeListener listener) {
    const int id = nextListenerId_++;
    beforeWake_.emplace_back(id, std::move(listener));
    return id;
}

// An id that is not in the list removes nothing.
void SceneManager::RemoveBeforeWake(int id) {
    beforeWake_.erase(std::remove_if(beforeWake_.begin(), beforeWake_.end(),
                                     [id](const auto& entry) { return entry.first == id; }),
                      beforeWake_.end());
}

}  // namespace ew
