#include "engine/platform/web/WebGame.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/web/InputEcho.h"
#include "engine/platform/web/LocalStoragePreferenceStorage.h"
#include "engine/platform/web/WebAudioDevice.h"
#include "engine/platform/web/WebHooks.h"
#include "engine/platform/web/WebLateAssets.h"
#include "engine/platform/web/WebPageOptions.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/prefs/PreferenceFlusher.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"

namespace ew {

namespace {

// A link of the menu opens in a new tab, cut off from the game's page.
// (window.open with "noopener" returns null even when the tab opens, so its
// answer says nothing.)
// clang-format off
EM_JS(void, ew_open_url_in_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
// clang-format on

bool OpenUrlInTab(const char* url) {
    ew_open_url_in_tab(url);
    return true;
}

// The build preloads the repository's assets folder here (cmake/Web.cmake).
constexpr const char* kAssetRoot = "/assets";

// Everything the running page holds. Made once and never destroyed: the page
// ends without telling the program, and every write has reached localStorage
// by the end of its frame anyway.

struct WebGameState {
    PreferenceStore prefs{std::make_unique<LocalStoragePreferenceStorage>()};
    std::unique_ptr<WebAudioDevice> sound;
    World world;
    WebPlatform platform;
};

WebGameState* gGame = nullptr;
AfterFrame gAfterFrame = nullptr;

// For the browser test: "state page-level mixer-level voices", e.g.
// "running 0.0412 0.0398 1": the audio context's state, the RMS of what the
// page plays (its analyser) and of the mixer's last block, and the sounds
// playing.
std::string AudioReadout() {
    const AudioSystem* audio = gGame ? gGame->world.FindSystem<AudioSystem>() : nullptr;
    char text[96];
    std::snprintf(text, sizeof text, "%s %.4f %.4f %d", WebAudioDevice::State().c_str(),
                  WebAudioDevice::OutputLevel(), audio ? static_cast<double>(audio->outputRms()) : 0.0,
                  audio ? audio->playingVoices() : 0);
    return text;
}

// Once the first frame is out, the music and voices are fetched.
void FetchLateAssets(void*) {
    WebLateAssets::Fetch([](bool ok) { AudioClipLibrary::Shared().ArrivedLater(ok); });
}

void AfterWebFrame(World& world, long long framesDone) {
    if (framesDone == 1) emscripten_async_call(&FetchLateAssets, nullptr, 0);
    if (gAfterFrame) gAfterFrame(world, framesDone);
}

WebGameState& Start(const WebPageOptions& options) {
    // A page cannot end itself: the game leaves its Quit buttons out.
    Application::SetCanQuit(false);
    Application::SetUrlOpener(&OpenUrlInTab);
    auto* game = new WebGameState();
    gGame = game;
    SetPrefs(&game->prefs);
    World& world = game->world;
    world.System<InputSystem>();
    if (options.echoInput) world.System<InputEcho>();
    world.System<RenderSystem>();
    world.System<PreferenceFlusher>();
    // The mixer plays into Web Audio; music and voices come after the first frame.
    game->sound = WebAudioDevice::Open();
    if (game->sound) world.System<AudioSystem>().SetDevice(game->sound.get());
    AudioClipLibrary::Shared().ExpectLater(WebLateAssets::Folders());
    AddWebQuery("audio", &AudioReadout);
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
    gAfterFrame = afterFrame;
    game.platform.Run(game.world, &AfterWebFrame);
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
