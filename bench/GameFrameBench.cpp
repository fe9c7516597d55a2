// Figures for a whole game frame: the mechanisms test level (hero, gate,
// walkways, teleports, cookies, finish) played headless with the render walk
// going to a NullRenderDevice. One case stands still, one walks the hero back
// and forth, and two do the same with the level display up (the amulet, the
// counters, the countdown of a hardcore run and the phone's buttons, laid
// out, batched and handed to the device every frame); each reports the time
// and the heap allocations per frame. The house rule is none in an idle
// frame. The ambience case idles on test-walk with its flock, perched bird,
// flickering lantern and drifting cloud (/1) and with them taken out (/0),
// so both figures come from one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ambience/BirdFly.h"
#include "ambience/BirdRandomAnim.h"
#include "ambience/FlyingCam.h"
#include "ambience/LightIntencity.h"
#include "bench/AllocationCounter.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/KeyboardControls.h"
#include "game/Tags.h"
#include "hero/HeroComponents.h"
#include "ui/InterfaceScript.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

std::string AssetRoot() {
    return (fs::path(__FILE__).parent_path().parent_path() / "assets").string();
}

// The level as the game opens it (see main/GameStart), without a window: the
// game's components, clips, controls and models, a camera and the evening
// sun, then the level itself, stepped until it has settled.
class GameFrame {
public:
    explicit GameFrame(const char* level = "test-mechanisms") {
        ew::Input::Reset();
        world_.System<ew::InputSystem>();
        ew::SceneManager& scenes = world_.System<ew::SceneManager>();
        RegisterGameComponents(scenes.registry());
        RegisterHeroComponents(scenes.registry());
        const std::string root = AssetRoot();
        scenes.SetAssetRoot(root);
        std::vector<fs::path> clips;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root + "/anim", ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".anim" && name.rfind("test-", 0) != 0)
                clips.push_back(entry.path());
        }
        std::sort(clips.begin(), clips.end());
        for (const fs::path& clip : clips)
            ew::AnimationLibrary::Shared().LoadFile(clip.string());
        if (auto config = ew::InputConfig::LoadFile(root + "/input/controls.cfg"))
            ew::Input::SetConfig(*config);
        ew::ModelLibrary::Shared().SetDirectory(root + "/models");
        world_.System<ew::RenderSystem>().SetDevice(&device_);

        auto& cameraObject = world_.CreateObject("Main Camera");
        cameraObject.SetTag(std::string(Tags::MainCamera));
        cameraObject.AddComponent<ew::Camera>().fieldOfView = 25.0f;
        cameraObject.transform().SetPosition(ew::Vector3(-7.0f, 4.3f, -3.0f));
        cameraObject.transform().SetEulerAngles(ew::Vector3(25.0f, 60.255f, 0.0f));
        scenes.DontDestroyOnLoad(cameraObject);
        auto& sunObject = world_.CreateObject("Sun");
        sunObject.transform().SetEulerAngles(ew::Vector3(50.0f, 35.0f, 0.0f));
        auto& sun = sunObject.AddComponent<ew::Light>();
        sun.type = ew::LightType::Directional;
        sun.intensity = 0.7f;
        sun.shadows = true;
        scenes.DontDestroyOnLoad(sunObject);
        ok_ = scenes.LoadSceneAsync(level);
        world_.Frame(kFrame);
        for (ew::GameObject* other : world_.FindGameObjectsWithTag(Tags::MainCamera)) {
            if (other != &cameraObject) {
                world_.DestroyImmediate(cameraObject);
                break;
            }
        }
        if (!world_.FindObjectOfType<KeyboardControls>(true))
            world_.CreateObject("Keyboard").AddComponent<KeyboardControls>();
        Step(120);
    }
    ~GameFrame() {
        ew::Input::SetSource(nullptr);
        world_.DestroyAll();
        ew::Input::Reset();
    }
    GameFrame(const GameFrame&) = delete;
    GameFrame& operator=(const GameFrame&) = delete;

    bool ok() const { return ok_ && device_.framesRendered() > 0; }
    // The level display over the level, as on a phone: every part shown,
    // and with `countdown` a hardcore run's clock.
    bool ShowDisplay(bool countdown) {
        ew::AssetPaths::SetRoots({AssetRoot(), EW_GENERATED_ASSET_DIR});
        ew::Input::SetTouchScreen(true);
        ew::SceneManager& scenes = world_.System<ew::SceneManager>();
        std::string error;
        const ew::GameObject* prefab = scenes.prefabs().Get("ui/Interface", error);
        if (!prefab) return false;
        world_.Instantiate(*prefab);
        Step(2);
        InterfaceScript* display = world_.FindObjectOfType<InterfaceScript>();
        if (!display) return false;
        display->FireflyHintEnable(0);
        if (countdown) {
            display->TimePanel->SetActive(true);
            display->BestLevelTime = 90.0f;
            GameManager::ActiveWorld = 0;
            display->SetTime();
        }
        Step(30);
        return true;
    }
    ew::World& world() { return world_; }
    ew::NullRenderDevice& device() { return device_; }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            world_.Frame(kFrame);
    }
    // Taps forward, then back, every second from the next frame on: the hero
    // walks between its first two cells for as long as the benchmark runs.
    void WalkBackAndForth(int cycles) {
        std::vector<ew::TimedInputEvent> events;
        const std::int64_t base = ew::Input::FrameCount() + 1;
        for (int i = 0; i < cycles; ++i) {
            const std::int64_t at = base + 60 * i;
            const ew::Key key = i % 2 ? ew::Key::Down : ew::Key::Up;
            events.push_back({at, ew::InputEvent::KeyDown(key)});
            events.push_back({at + 6, ew::InputEvent::KeyUp(key)});
        }
        input_ = std::make_unique<ew::ScriptedInputSource>(std::move(events));
        ew::Input::SetSource(input_.get());
    }

private:
    ew::World world_;
    ew::NullRenderDevice device_;
    std::unique_ptr<ew::ScriptedInputSource> input_;
    bool ok_ = false;
};

void Measure(benchmark::State& state, GameFrame& game) {
    ew::GameObject* hero = game.world().FindWithTag(Tags::Player);
    const ew::Vector3 start = hero ? hero->transform().position() : ew::Vector3(0.0f);
    const long before = ew::bench::Allocations();
    long frames = 0;
    float travelled = 0.0f;
    for (auto _ : state) {
        const ew::Vector3 was = hero ? hero->transform().position() : start;
        game.world().Frame(kFrame);
        if (hero) travelled += glm::length(hero->transform().position() - was);
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(ew::bench::Allocations() - before) / double(frames));
    state.counters["batches"] = static_cast<double>(game.device().lastBatches().size());
    // How far the hero went, to tell a walk from a stand.
    state.counters["cells/s"] = travelled / (static_cast<float>(frames) * static_cast<float>(kFrame));
}

// Nothing moves: the hero idles on its start cell, the board waits.
void BM_GameFrameIdle(benchmark::State& state) {
    GameFrame game;
    if (!game.ok()) {
        state.SkipWithError("test-mechanisms did not load");
        return;
    }
    Measure(state, game);
}
BENCHMARK(BM_GameFrameIdle)->Unit(benchmark::kMicrosecond);

// The hero walks a cell forward and back, one step a second.
void BM_GameFrameWalking(benchmark::State& state) {
    GameFrame game;
    if (!game.ok()) {
        state.SkipWithError("test-mechanisms did not load");
        return;
    }
    game.WalkBackAndForth(100000);
    Measure(state, game);
}
BENCHMARK(BM_GameFrameWalking)->Unit(benchmark::kMicrosecond);

template <class T>
void DestroyAll(ew::World& world) {
    for (T* component : world.FindObjectsOfType<T>(true))
        world.DestroyImmediate(component->gameObject());
}

// test-walk idling, with its ambience (1) or without it (0). The drawn
// frames count too: ambient motion means a frame to draw at every step.
void BM_GameFrameAmbience(benchmark::State& state) {
    GameFrame game("test-walk");
    if (!game.ok()) {
        state.SkipWithError("test-walk did not load");
        return;
    }
    if (state.range(0) == 0) {
        DestroyAll<BirdFly>(game.world());
        DestroyAll<BirdRandomAnim>(game.world());
        DestroyAll<FlyingCam>(game.world());
        DestroyAll<LightIntencity>(game.world());
        game.Step(60);
    }
    const int drawnBefore = game.device().framesRendered();
    Measure(state, game);
    state.counters["drawn"] = static_cast<double>(game.device().framesRendered() - drawnBefore) /
                              static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameFrameAmbience)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Standing still with the level display up (nothing on it changes).
void BM_GameFrameIdleWithDisplay(benchmark::State& state) {
    GameFrame game;
    if (!game.ok() || !game.ShowDisplay(false)) {
        state.SkipWithError("test-mechanisms or the display did not load");
        return;
    }
    Measure(state, game);
}
BENCHMARK(BM_GameFrameIdleWithDisplay)->Unit(benchmark::kMicrosecond);

// Walking with the display up in a hardcore run: the countdown's text
// changes every second.
void BM_GameFrameWalkingWithDisplay(benchmark::State& state) {
    GameFrame game;
    if (!game.ok() || !game.ShowDisplay(true)) {
        state.SkipWithError("test-mechanisms or the display did not load");
        return;
    }
    game.WalkBackAndForth(100000);
    Measure(state, game);
}
BENCHMARK(BM_GameFrameWalkingWithDisplay)->Unit(benchmark::kMicrosecond);

}  // namespace
