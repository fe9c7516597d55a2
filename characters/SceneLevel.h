#pragma once
// SceneLevel: the world and level a level scene's name gives ("Level-3-20" is
// world 3, level 20). A fox that opens a level reads them when the scene was
// started on its own (GameManager::ActiveWorld and ActiveLevel both 0), so it
// knows whether it talks.
//
//   if (GameManager::ActiveWorld == 0 && GameManager::ActiveLevel == 0)
//       SceneLevel::TakeFromActiveScene(*world());
//
// The name is split at "-" and parts 1 and 2 are read as decimal numbers. A
// name that is not a level's (fewer parts, or parts that are not numbers,
// such as "test-fox-run") leaves both numbers as they are.

#include <cstdint>
#include <string_view>

namespace ew {
class World;
}

class SceneLevel {
public:
    SceneLevel() = delete;

    // False when `name` does not name a level; world and level are then untouched.
    static bool Parse(std::string_view name, int32_t& world, int32_t& level);
    // Sets GameManager::ActiveWorld and ActiveLevel from the active scene's name.
    static void TakeFromActiveScene(ew::World& world);
};
