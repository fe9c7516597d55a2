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

// The build preloads the repository's assets folder here (cmake/Web.cmake).
constexpr const char* kAssetRoot = "/assets";

// Everything the running page holds. Made once and never destroyed: the page
// ends without telling the program, and every write has reached localStorage
// by the end of its frame anyway.

struct WebGameState {
    PreferenceStore prefs{std::make_unique<LocalStoragePreferenceStorage>()};
    World world;
    WebPlatform platform;
};

WebGameState& Start(const WebPageOptions& options) {
    auto* game = new WebGameState();
    SetPrefs(&game->prefs);
    World& world = game->world;
    world.System<InputSystem>();
    if (options.echoInput) world.System<InputEcho>();
    world.System<RenderSystem>();
    world.System<PreferenceFlusher>();
    return *game;
}

int Show(WebGameState& game, const WebPageOptions& options, AfterFrame afterFrame = nullptr) {
    WebPlatform::Options platformOptions;
    platformOptions.dprCap = options.dprCap;
    // The player's "LowPower" setting: 30 frames a second.
    platformOptions.lowPower = game.prefs.GetInt("LowPower", 0) != 0;
    if (!game.platform.Open(platformOptions)) return 1;
    if (options.samples >= 0) game.platform.device()->SetScreenSamples(options.samples);
    game.platform.Attach(game.world);
    game.platform.Run(game.world, afterFrame);
    return 0;
}

}  // namespace

int RunWebGame(SceneBuilder firstScene) {
    const WebPageOptions options = WebPageOptions::Parse(WebPlatform::QueryString());
    WebGameState& game = Start(options);
    bool shown = false;
    if (!options.level.empty()) {
        auto& scenes = game.world.System<SceneManager>();
        scenes.SetAssetRoot(kAssetRoot);
        shown = scenes.LoadSceneAsync(options.level);
        if (!shown) Log::Error("web: level '", options.level, "' cannot be opened; showing the first scene");
    }
    if (!shown && firstScene) firstScene(game.world);
    return Show(game, options);
}

int RunWebGame(GameStarter start, AfterFrame afterFrame) {
    const WebPageOptions options = WebPageOptions::Parse(WebPlatform::QueryString());
    WebGameState& game = Start(options);
    if (start) start(game.world, options.level);
    return Show(game, options, afterFrame);
}

}  // namespace ew
