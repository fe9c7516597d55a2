// Frame cost of a world's backdrop at 1280 x 720 on Mesa's software
// rasteriser: a 20 x 20 board of rounded cells seen through the game's own
// camera (25 degrees, the hero's offset, looking down 25 degrees at the
// board's middle) with the lantern and the sun's shadow, without scenery and
// with each world's backdrop prefab (its baked, unlit scenery). The counters
// give the draw calls and triangles of a drawn frame. Run it pinned to two
// cores too (taskset -c 0,1) for a phone's share of a CPU.
#include <benchmark/benchmark.h>

#include <string>

#include "ambience/AmbienceComponents.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessGlContext.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/scene/SceneManager.h"
#include "main/GameStart.h"

namespace {

const char* const kBackdrops[] = {"", "backdrop/Forest", "backdrop/Snow", "backdrop/Workshop",
                                  "backdrop/Archive"};

void BuildBoard(ew::World& world) {
    auto& camObject = world.CreateObject("Camera");
    camObject.SetTag("MainCamera");
    auto& camera = camObject.AddComponent<ew::Camera>();
    camera.fieldOfView = GameStart::kFieldOfView;
    GameStart::DressCamera(camera);
    camObject.transform().SetPosition(ew::Vector3(-7.0f, 4.3f, -4.0f));
    camObject.transform().SetEulerAngles(ew::Vector3(25.0f, 60.255f, 0.0f));
    GameStart::AddSun(world, nullptr);
    auto cell = ew::Mesh::RoundedBox(ew::Vector3(0.98f), 0.07f, 2);
    for (int x = 0; x < 20; ++x) {
        for (int z = 0; z < 20; ++z) {
            auto& object = world.CreateObject("Cell");
            object.transform().SetPosition(ew::Vector3(x - 9.0f, 0.0f, z - 9.0f));
            object.AddComponent<ew::MeshFilter>(cell);
            auto& renderer = object.AddComponent<ew::MeshRenderer>();
            renderer.material().SetShader("Standard");
            renderer.material().SetColor("_Color", ew::Color(0.66f, 0.62f, 0.58f));
        }
    }
    auto& lantern = world.CreateObject("Lantern").AddComponent<ew::Light>();
    lantern.transform().SetPosition(ew::Vector3(0.2f, 0.9f, 0.0f));
    lantern.color = ew::Color::Red();
    lantern.intensity = 1.6f;
    lantern.range = 3.5f;
}

void BM_RenderBoardWithBackdrop(benchmark::State& state) {
    static ew::HeadlessGlContext context;
    if (!context.valid() && !context.Create()) {
        state.SkipWithError("no GL context (EGL surfaceless failed)");
        return;
    }
    ew::World world;
    auto& scenes = world.System<ew::SceneManager>();
    RegisterAmbienceComponents(scenes.registry());
    scenes.SetAssetRoot(EW_SOURCE_DIR "/assets");
    ew::ModelLibrary::Shared().SetDirectory(EW_SOURCE_DIR "/assets/models");
    ew::GlRenderDevice device(&ew::HeadlessGlContext::GetProcAddress);
    device.Initialize();
    auto& system = world.System<ew::RenderSystem>();
    system.SetDevice(&device);
    system.SetSkipUnchanged(false);
    BuildBoard(world);
    const std::string backdrop = kBackdrops[state.range(0)];
    if (!backdrop.empty()) {
        std::string error;
        const ew::GameObject* prefab = scenes.prefabs().Get(backdrop, error);
        if (!prefab) {
            state.SkipWithError(error.c_str());
            return;
        }
        world.Instantiate(*prefab);
    }
    for (int i = 0; i < 40; ++i) {  // past the still parts' merge
        world.Frame(1.0 / 60.0);
        device.Finish();
    }
    for (auto _ : state) {
        world.Frame(1.0 / 60.0);
        device.Finish();
    }
    state.SetLabel(backdrop.empty() ? "no backdrop" : backdrop);
    state.counters["draw_calls"] = device.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(device.stats().triangles);
    system.SetDevice(nullptr);
}
BENCHMARK(BM_RenderBoardWithBackdrop)
    ->ArgName("backdrop")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
