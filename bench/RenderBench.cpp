// Frame cost of the renderer at 1280 x 720 on Mesa's software rasteriser: a
// 20 x 20 board of rounded cells with ten point lights and the sun's shadow,
// drawn to the screen buffer with and without instancing, at the device's own
// multisampling choice (none on llvmpipe) and at 4x (what a phone gets); and
// the scene walk and batching alone (no GPU).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessGlContext.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderDevice.h"

namespace {

void BuildBoard(ew::World& world) {
    auto& camObject = world.CreateObject("Camera");
    camObject.SetTag("MainCamera");
    auto& camera = camObject.AddComponent<ew::Camera>();
    // No target texture: the screen buffer, 1280 x 720 without a window.
    camera.fieldOfView = 45.0f;
    camObject.transform().SetPosition(ew::Vector3(0.0f, 16.0f, -19.0f));
    camObject.transform().LookAt(ew::Vector3(0.0f, 0.0f, 0.5f));
    auto& sun = world.CreateObject("Sun").AddComponent<ew::Light>();
    sun.type = ew::LightType::Directional;
    sun.shadows = true;
    sun.transform().SetEulerAngles(ew::Vector3(50.0f, 30.0f, 0.0f));
    auto cell = ew::Mesh::RoundedBox(ew::Vector3(0.96f), 0.07f, 1);
    for (int x = 0; x < 20; ++x) {
        for (int z = 0; z < 20; ++z) {
            auto& object = world.CreateObject("Cell");
            object.transform().SetPosition(ew::Vector3(x - 9.5f, -0.5f, z - 9.5f));
            object.AddComponent<ew::MeshFilter>(cell);
            auto& renderer = object.AddComponent<ew::MeshRenderer>();
            const float shade = 0.03f * static_cast<float>((x * 7 + z * 13) % 5);
            renderer.material().SetColor("_Color", ew::Color(0.68f + shade, 0.62f + shade, 0.56f + shade));
        }
    }
    for (int i = 0; i < 10; ++i) {
        auto& light = world.CreateObject("Light").AddComponent<ew::Light>();
        light.transform().SetPosition(ew::Vector3(static_cast<float>(i % 5) * 4.0f - 8.0f, 0.7f,
                                                  static_cast<float>(i / 5) * 8.0f - 4.0f));
        light.color = i % 3 == 0 ? ew::Color::Red() : (i % 3 == 1 ? ew::Color::Green() : ew::Color::Blue());
        light.intensity = 2.0f;
        light.range = 3.5f;
    }
}

void BM_RenderBoard720p(benchmark::State& state) {
    static ew::HeadlessGlContext context;
    if (!context.valid() && !context.Create()) {
        state.SkipWithError("no GL context (EGL surfaceless failed)");
        return;
    }
    ew::World world;
    ew::GlRenderDevice device(&ew::HeadlessGlContext::GetProcAddress);
    device.Initialize();
    auto& system = world.System<ew::RenderSystem>();
    system.SetDevice(&device);
    system.SetInstancing(state.range(0) != 0);
    // Every iteration draws: the figure is a drawn frame's cost (a still
    // board would otherwise be left undrawn after its first frame).
    system.SetSkipUnchanged(false);
    device.SetScreenSamples(static_cast<int>(state.range(1)));
    BuildBoard(world);
    for (int i = 0; i < 5; ++i) {
        world.Frame(1.0 / 60.0);  // warm the shader cache and the buffers
        device.Finish();
    }
    // "moving" shifts one cell a little each frame (the hero walking), so the
    // sun's shadow map is drawn again every frame instead of reused.
    ew::Transform* mover = state.range(2) ? &world.Find("Cell")->transform() : nullptr;
    float step = 0.0f;
    for (auto _ : state) {
        if (mover) {
            step += 0.001f;
            mover->SetPosition(ew::Vector3(-9.5f + step, -0.5f, -9.5f));
        }
        world.Frame(1.0 / 60.0);
        device.Finish();
    }
    state.counters["draw_calls"] = device.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(device.stats().triangles);
    state.counters["samples"] = device.screenSamples();
    system.SetDevice(nullptr);
}
BENCHMARK(BM_RenderBoard720p)
    ->ArgNames({"instanced", "samples", "moving"})
    ->Args({1, -1, 0})
    ->Args({0, -1, 0})
    ->Args({1, -1, 1})
    ->Args({0, -1, 1})
    ->Args({1, 4, 0})
    ->Args({0, 4, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The render logic alone: 400 cells walked, culled and batched per frame.
void BM_BuildFrame(benchmark::State& state) {
    ew::World world;
    ew::NullRenderDevice device;
    auto& system = world.System<ew::RenderSystem>();
    system.SetDevice(&device);
    BuildBoard(world);
    world.Frame(1.0 / 60.0);
    for (auto _ : state) {
        system.Render(world);
        benchmark::DoNotOptimize(device.stats().drawCalls);
    }
    state.counters["draw_calls"] = device.stats().drawCalls;
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
