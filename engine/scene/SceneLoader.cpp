/*
 * Loads in two steps: Prepare parses and builds the file in a separate asset world, and Finish
 * commits the result to the play world. The file versions read the text first and then follow the
 * same path. Every object is built under one holder, so Commit can copy the scene as a single
 * tree. An error anywhere before the commit ends the load with the play world untouched.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneParser.h"

namespace ew {

namespace {

// Shortens assets/levels/Level-1-1.level to Level-1-1.level for error messages; a path without a
// slash comes back whole.
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The length test must come first: for a name shorter than the suffix the unsigned subtraction
// would wrap, and substr would throw.
bool IsLevelFile(std::string_view fileName) {
    constexpr std::string_view kLevel = ".level";
    return fileName.size() >= kLevel.size() && fileName.substr(fileName.size() - kLevel.size()) == kLevel;
}

// The level format's own object under the board (the game's death volume):
// as wide as every solid box of the level plus the margin, a little below
// the lowest one. A board without solid boxes, or a level that placed such
// an object itself, gets none.
std::string AddBelowBoard(const ComponentRegistry::BelowBoard& below, World& stage, GameObject& root,
                          PrefabLibrary& prefabs, std::string_view fileName) {
    bool any = false;
    Bounds board;
    for (GameObject* object : stage.AllObjects()) {
        // One object with the tag anywhere in the stage is enough to skip the addition; the empty
        // string means no error.
        if (object->CompareTag(below.tag)) return {};
        for (const Collider* collider : object->GetComponents<Collider>()) {
            if (collider->isTrigger) continue;
            const Bounds box = collider->bounds();
            // The first solid box replaces the default Bounds, which would otherwise stretch the
            // board to include its own starting extent.
            if (!any) board = box;
            board.Encapsulate(box);
            any = true;
        }
    }
    if (!any) return {};
    std::string problem;
    const GameObject* prefab = prefabs.Get(below.prefab, problem);
    if (!prefab)
        return std::string(fileName) + ":0: every level gets a " + below.prefab +
               " under its board: " + problem;
    GameObject& made = stage.Instantiate(*prefab, &root.transform());
    const Vector3 center = board.center();
    const Vector3 size = board.max - board.min;
    // The center lies half a thickness below the gap. With the lowest box at y 0, a gap of 2 and a
    // thickness of 1, it sits at -2.5, so a prefab one unit high has its top at -2. A board 30
    // wide with a margin of 5 gives a width of 40.
    made.transform().SetLocalPosition(
        Vector3(center.x, board.min.y - below.gap - below.thickness * 0.5f, center.z));
    made.transform().SetLocalScale(
        Vector3(size.x + 2.0f * below.margin, below.thickness, size.z + 2.0f * below.margin));
    return {};
}

}  // namespace

// Clears out before anything else and fills it only after every step has passed. On an error the
// local stage is destroyed with its half-built objects.
std::string SceneLoader::Prepare(std::string_view text, std::string_view fileName, PreparedScene& out) {
    out.Clear();
    SceneDocument doc;
    std::string error = SceneParser::Parse(text, fileName, doc);
    if (error.empty()) {
        auto stage = std::make_unique<World>(World::Kind::Assets);
        GameObject& root = stage->CreateObject("(loading " + std::string(fileName) + ")");
        std::vector<GameObject*> roots;
        SceneBuilder builder(registry_, &prefabs_);
        error = builder.Build(doc, *stage, &root.transform(), roots);
        if (error.empty() && registry_.belowBoard() && IsLevelFile(fileName))
            error = AddBelowBoard(*registry_.belowBoard(), *stage, root, prefabs_, fileName);
        if (error.empty()) {
            // Moving the unique_ptr does not move the World itself, so root still refers to a live
            // object afterwards.
            out.stage_ = std::move(stage);
            out.root_ = &root;
            out.fileName_ = std::string(fileName);
            // Pointers into the stage would not lead to the copies Commit makes, so each id is
            // stored as child indices from the holder down. The second child of the first
            // top-level object becomes 0, 1. The walk goes upward, hence the insertion at the
            // front.
            for (const auto& [id, object] : builder.ids()) {
                std::vector<int> path;
                for (Transform* t = &object->transform(); t != &root.transform(); t = t->parent())
                    path.insert(path.begin(), t->GetSiblingIndex());
                out.idPaths_.emplace_back(id, std::move(path));
            }
            return {};
        }
    }
    Log::Error(error);
    return error;
}

std::string SceneLoader::PrepareFile(const std::string& path, PreparedScene& out) {
    std::string text;
    if (std::string problem = ReadSceneFile(path, text); !problem.empty()) {
        // Prepare is not reached on this path, so out must be cleared here to drop an earlier
        // scene.
        out.Clear();
        std::string error = path + ":0: " + problem;
        Log::Error(error);
        return error;
    }
    return Prepare(text, BaseName(path), out);
}

SceneLoadResult SceneLoader::Finish(World& world, PreparedScene& prepared) {
    SceneLoadResult result = SceneLoadResult::Success();
    prepared.Commit(world, result);
    return result;
}

SceneLoadResult SceneLoader::LoadText(World& world, std::string_view text, std::string_view fileName) {
    PreparedScene prepared;
    std::string error = Prepare(text, fileName, prepared);
    if (!error.empty()) return SceneLoadResult::Failure(std::move(error));
    return Finish(world, prepared);
}

SceneLoadResult SceneLoader::LoadFile(World& world, const std::string& path) {
    PreparedScene prepared;
    std::string error = PrepareFile(path, prepared);
    if (!error.empty()) return SceneLoadResult::Failure(std::move(error));
    return Finish(world, prepared);
}

}  // namespace ew
