#include "engine/scene/PreparedScene.h"

namespace ew {

void PreparedScene::Commit(World& world, SceneLoadResult& out) {
    if (!stage_ || !root_) return;
    // One copy of the whole holder, made inactive: no Awake runs before every
    // object, component and reference of the file is in place, and references
    // between top-level objects point at the copies because they share a tree.
    root_->SetActive(false);
    GameObject& holder = world.Instantiate(*root_);
    for (const auto& [id, path] : idPaths_) {
        Transform* at = &holder.transform();
        for (int index : path)
            at = at->GetChild(index);
        out.ids[id] = at->gameObject();
    }
    // Waking the holder settles every active flag before it calls any Awake,
    // so an Awake can find any other object of the scene by tag or type.
    holder.SetActive(true);
    const std::vector<Transform*> children = holder.transform().children();
    for (Transform* child : children) {
        // Awake may already have moved or destroyed an object; take only what is still here.
        if (child->parent() != &holder.transform()) continue;
        child->SetParent(nullptr, false);
        out.roots.emplace_back(child->gameObject());
    }
    // The holder is empty now and goes at once.
    world.DestroyImmediate(holder);
    Clear();
}

}  // namespace ew
