#pragma once
// PreparedScene: a scene file already parsed and built off-stage (in its own
// asset world, where nothing wakes), waiting to be put into a play world.
// SceneLoader::Prepare makes one; Commit copies it into the play world in one
// go, so every object of the file is active before the first Awake runs and
// any Awake can find any other object of the scene by tag or type. After
// Commit the prepared scene is empty.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace ew {

class PreparedScene {
public:
    PreparedScene() = default;
    PreparedScene(PreparedScene&&) noexcept = default;
    PreparedScene& operator=(PreparedScene&&) noexcept = default;

    bool empty() const { return !stage_; }
    const std::string& fileName() const { return fileName_; }
    std::size_t objectCount() const { return stage_ ? stage_->ObjectCount() - 1 : 0; }

    // Copies the scene into `world` and wakes it; returns its top-level objects.
    std::vector<GameObject*> Commit(World& world);
    void Clear() {
        stage_.reset();
        fileName_.clear();
    }

private:
    friend class SceneLoader;
    std::unique_ptr<World> stage_;
    GameObject* root_ = nullptr;  // the holder of the scene's top-level objects, in stage_
    std::string fileName_;
};

}  // namespace ew
