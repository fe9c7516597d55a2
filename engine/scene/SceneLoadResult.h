#pragma once
// SceneLoadResult: how a scene, level or prefab load went. On failure `error`
// holds one message "file:line: problem" (already written to the log); on
// success `roots` are the top-level objects the file made, in file order.
//
//   auto result = loader.LoadFile(world, "assets/levels/Level-1-1.level");
//   if (!result) show(result.error);

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace ew {

struct SceneLoadResult {
    bool ok = false;
    std::string error;
    std::vector<Ref<GameObject>> roots;
    std::map<std::string, Ref<GameObject>, std::less<>> ids;  // the objects the file gave an @id

    GameObject* ById(std::string_view id) const {
        auto found = ids.find(id);
        return found == ids.end() ? nullptr : found->second.get();
    }

    explicit operator bool() const { return ok; }

    static SceneLoadResult Success() { return SceneLoadResult{true, {}, {}, {}}; }
    static SceneLoadResult Failure(std::string message) {
        return SceneLoadResult{false, std::move(message), {}, {}};
    }
};

}  // namespace ew
