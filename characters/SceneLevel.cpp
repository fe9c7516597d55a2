/*
 * Cuts the active scene's name into pieces at its dashes and stores the second and third as
 * GameManager's world and level, either both or neither.
 */
#include "characters/SceneLevel.h"

#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/GameManager.h"

bool SceneLevel::Parse(std::string_view name, int32_t& world, int32_t& level) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t dash = name.find('-', from);
        parts.push_back(name.substr(from, dash == std::string_view::npos ? dash : dash - from));
        if (dash == std::string_view::npos) break;
        from = dash + 1;
    }
    if (parts.size() < 3) return false;
    int32_t w = 0, l = 0;
    const auto wr = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), w);
    const auto lr = std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), l);
    // Both numbers go into locals first, so "Level-3-x" fails here without having changed world.
    // An empty or overflowing part fails too, while "3b" passes as 3.
    if (wr.ec != std::errc{} || lr.ec != std::errc{}) return false;
    world = w;
    level = l;
    return true;
}

void SceneLevel::TakeFromActiveScene(ew::World& world) {
    const ew::SceneManager* scenes = world.FindSystem<ew::SceneManager>();
    if (!scenes) return;
    // The name stays in this local string while Parse looks at views into it.
    const std::string name = scenes->ActiveSceneName();
    Parse(name, GameManager::ActiveWorld, GameManager::ActiveLevel);
}
