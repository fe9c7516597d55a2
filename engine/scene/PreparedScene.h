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
#include "engine/scene/SceneLoadResult.h"

namespace ew {

class PreparedScene {
public:
    PreparedScene() = default;
    PreparedScene(PreparedScene&&) noexcept = default;
    PreparedScene& operator=(PreparedScene&&) noexcept = default;

    bool empty() const { return !stage_; }
    const std::string& fileName() const { return fileName_; }
    std::size_t objectCount() const { return stage_ ? stage_->ObjectCount() - 1 : 0; }

    // Copies the scene into `world` and wakes it; fills `out` with its
    // top-level objects and the objects that have ids.
    void Commit(World& world, SceneLoadResult& out);
    void Clear() {
        stage_.reset();
        root_ = nullptr;
        idPaths_.clear();
        fileName_.clear();
    }

private:
    friend class SceneLoader;
    std::unique_ptr<World> stage_;
    GameObject* root_ = nullptr;  // the holder of the scene's top-level objects, in stage_
    // Each id with the child indices that lead from the holder to its object.
    std::vector<std::pair<std::string, std::vector<int>>> idPaths_;
    std::string fileName_;
};

}  // namespace ew
