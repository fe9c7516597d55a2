/*
 * Turns prefab text into a template: Add parses it, builds it in a temporary asset world and
 * copies the single result into the library's own world. Get and AddText both end in Add, and the
 * builder calls back into Get for a nested prefab. loading_ therefore works as a stack of the
 * names being built, shared by all the nested calls.
 */
#include "engine/scene/PrefabLibrary.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneParser.h"

namespace ew {

SceneLoadResult PrefabLibrary::AddText(std::string_view name, std::string_view text,
                                       std::string_view fileName) {
    const std::string file = fileName.empty() ? std::string(name) + ".prefab" : std::string(fileName);
    std::string error = Add(name, text, file);
    if (!error.empty()) {
        Log::Error(error);
        return SceneLoadResult::Failure(std::move(error));
    }
    SceneLoadResult result = SceneLoadResult::Success();
    result.roots.push_back(prefabs_.find(name)->second);
    return result;
}

const GameObject* PrefabLibrary::Get(std::string_view name, std::string& error) {
    if (auto found = prefabs_.find(name); found != prefabs_.end()) {
        if (GameObject* prefab = found->second.get()) return prefab;
    }
    // If A uses B and B uses A, loading_ holds A and B when A is asked for again. Stopping here
    // keeps the two from loading each other without end.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
        error = "prefab '" + std::string(name) + "' uses itself";
        return nullptr;
    }
    const std::string path = directory_ + "/" + std::string(name) + ".prefab";
    std::string text;
    if (std::string problem = ReadSceneFile(path, text); !problem.empty()) {
        // The comparison depends on the exact wording ReadSceneFile returns; a different text
        // would give the general message instead.
        error = problem == "no such file"
                    ? "unknown prefab '" + std::string(name) + "' (no file " + path + ")"
                    : "prefab '" + std::string(name) + "': " + path + " " + problem;
        return nullptr;
    }
    error = Add(name, text, std::string(name) + ".prefab");
    if (!error.empty()) {
        error = "prefab '" + std::string(name) + "' failed to load: " + error;
        return nullptr;
    }
    return prefabs_.find(name)->second.get();
}

std::string PrefabLibrary::Add(std::string_view name, std::string_view text, std::string_view fileName) {
    const std::string file(fileName);
    if (Contains(name)) return file + ":1: prefab '" + std::string(name) + "' is already in the library";
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
        return file + ":1: prefab '" + std::string(name) + "' uses itself";
    SceneDocument doc;
    std::string error = SceneParser::Parse(text, file, doc);
    if (!error.empty()) return error;
    if (doc.roots.size() != 1)
        return file + ":" + std::to_string(doc.roots.empty() ? 1 : doc.roots[1].line) +
               ": a prefab file holds exactly one top-level object";

    // Build off to the side, so a failure leaves nothing in the library.
    loading_.emplace_back(name);
    World stage(World::Kind::Assets);
    std::vector<GameObject*> roots;
    SceneBuilder builder(registry_, this);
    error = builder.Build(doc, stage, nullptr, roots);
    // Popped before the error check, so a failed build does not leave the name marked as in
    // progress.
    loading_.pop_back();
    if (!error.empty()) return error;
    GameObject& kept = world_.Instantiate(*roots.front());
    // The copy takes the template's own name, which SceneBuilder gives to instances that set none.
    kept.SetName(roots.front()->Name());
    prefabs_[std::string(name)] = kept;
    return {};
}

}  // namespace ew
