#include "engine/platform/web/WebGame.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/web/InputEcho.h"
#include "engine/platform/web/LocalStoragePreferenceStorage.h"
#include "engine/platform/web/WebPageOptions.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/prefs/PreferenceFlusher.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"

namespace ew {

namespace {

// Everything the running page holds. Made once and never destroyed: the page
// ends without telling the program, and every write has reached localStorage
// by the end of its frame anyway.
struct WebGameState {
    PreferenceStore prefs{std::make_unique<LocalStoragePreferenceStorage>()};
    World world;
    WebPlatform platform;
};

}  // namespace

int RunWebGame(SceneBuilder firstScene) {
    const WebPageOptions options = WebPageOptions::Parse(WebPlatform::QueryString());
    auto* game = new WebGameState();
    SetPrefs(&game->prefs);
    World& world = game->world;
    world.System<InputSystem>();
    if (options.echoInput) world.System<InputEcho>();
    world.System<RenderSystem>();
    world.System<PreferenceFlusher>();

    bool shown = false;
    if (!options.level.empty()) {
        auto& scenes = world.System<SceneManager>();
        // The build preloads the repository's assets folder as /assets.
        scenes.SetAssetRoot("/assets");
        shown = scenes.LoadSceneAsync(options.level);
        if (!shown) Log::Error("web: level '", options.level, "' cannot be opened; showing the first scene");
    }
    if (!shown && firstScene) firstScene(world);

    WebPlatform::Options platformOptions;
    platformOptions.dprCap = options.dprCap;
    if (!game->platform.Open(platformOptions)) return 1;
    if (options.samples >= 0) game->platform.device()->SetScreenSamples(options.samples);
    game->platform.Attach(world);
    game->platform.Run(world);
    return 0;
}

}  // namespace ew
