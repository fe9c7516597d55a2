/*
 * Builds the assets on the first call to Shared and hands out the same object afterwards.
 * Component types are registered first, then the prefab, asset and model folders are set, and the
 * animation clips are loaded last.
 */
#include "fuzz/GameAssets.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/AssetPaths.h"
#include "engine/render/ModelLibrary.h"
#include "engine/scene/EngineComponents.h"
#include "fuzz/FuzzSupport.h"
#include "game/GameComponents.h"
#include "hero/HeroComponents.h"

namespace ew::fuzz {

GameAssets& GameAssets::Shared() {
    static GameAssets* assets = [] {
        QuietLog();
        auto* made = new GameAssets();
        RegisterEngineComponents(made->registry);
        RegisterGameComponents(made->registry);
        RegisterHeroComponents(made->registry);
        const std::string root = EW_SOURCE_DIR "/assets";
        made->prefabs.SetDirectory(root + "/prefabs");
        AssetPaths::SetRoots({root});
        ModelLibrary::Shared().SetDirectory(root + "/models");
        std::vector<std::filesystem::path> clips;
        // With an error code, a missing anim folder gives an empty loop instead of an exception.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(root + "/anim", ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".anim" && name.rfind("test-", 0) != 0)
                clips.push_back(entry.path());
        }
        // Directory order is unspecified; sorting makes the clips load in the same order on every
        // run.
        std::sort(clips.begin(), clips.end());
        for (const auto& clip : clips)
            AnimationLibrary::Shared().LoadFile(clip.string());
        return made;
    }();
    return *assets;
}

}  // namespace ew::fuzz
