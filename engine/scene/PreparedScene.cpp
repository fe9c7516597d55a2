#include "engine/scene/PreparedScene.h"

namespace ew {

std::vector<GameObject*> PreparedScene::Commit(World& world) {
    std::vector<GameObject*> roots;
    if (!stage_ || !root_) return roots;
    // One copy of the whole holder: the copy settles every object's active
    // flag before it calls any Awake, and references between top-level objects
    // are pointed at the copies because they share one tree.
    GameObject& holder = world.Instantiate(*root_);
    const std::vector<Transform*> children = holder.transform().children();
    for (Transform* child : children) {
        // Awake may already have moved or destroyed an object; take only what is still here.
        if (child->parent() != &holder.transform()) continue;
        child->SetParent(nullptr, false);
        roots.push_back(&child->gameObject());
    }
    // The empty holder goes at the next destroy point; inactive, no lookup sees it.
    holder.SetActive(false);
    world.Destroy(holder);
    Clear();
    return roots;
}

}  // namespace ew
