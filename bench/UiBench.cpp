// The interface: a full-screen panel of 200 widgets and 2,000 characters
// (40 rows of a sliced frame, an icon, a 40-character text and a button with
// a 10-character label) at 1280 x 720. How long it takes to make (objects,
// first layout, glyphs already made / made from nothing), what a steady
// frame costs on the CPU (layout, quads, batching, the digest that tells
// the renderer whether to draw) and drawn every frame by the GL device on
// Mesa's software rasteriser, and how many draw calls it takes.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocationCounter.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessGlContext.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace {

// Every row adds five widgets (row, icon, text, button, caption) and 50 characters, so 40 rows
// make the 200 and 2,000; changing this number changes both totals.
constexpr int kRows = 40;

// Sets the asset folders and the window size that the panel is laid out for. The size goes in as
// an input event followed by BeginFrame, and each benchmark does this before it makes its world.
void Roots() {
    ew::AssetPaths::SetRoots({EW_SOURCE_DIR "/assets", EW_GENERATED_ASSET_DIR});
    ew::Input::Push(ew::InputEvent::WindowSize(1280, 720));
    ew::Input::BeginFrame();
}

// 200 widgets, 2,000 characters.
int BuildPanel(ew::World& world) {
    auto& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<ew::Canvas>();
    int characters = 0;
    const char* line = "Fireflies add their light to the lantern";  // 40 characters
    for (int i = 0; i < kRows; ++i) {
        // Four columns of 320 by ten rows of 72 fill 1280 x 720 exactly. The integer division i /
        // 4 picks the row: i = 39 gives x = 960 and y = 648, the last cell.
        const float x = static_cast<float>(i % 4) * 320.0f, y = static_cast<float>(i / 4) * 72.0f;
        auto& row = world.CreateObject("Row", &canvasObject.transform());
        // Anchored to the top left corner, where moving down is negative, hence -y. For i = 5 the
        // offset is (324, -76). The frame leaves 4 units free on its left, right and top, so
        // neighbours in a row stand 8 apart.
        row.AddComponent<ew::RectTransform>().Place({0, 1}, {0, 1}, {x + 4, -y - 4}, {312, 68});
        row.GetComponent<ew::RectTransform>()->pivot = {0, 1};
        auto& frame = row.AddComponent<ew::UiImage>();
        frame.sprite = "panel";
        frame.type = ew::ImageType::Sliced;
        auto& icon = world.CreateObject("Icon", &row.transform());
        icon.AddComponent<ew::RectTransform>().Place({0, 0.5f}, {0, 0.5f}, {30, 0}, {40, 40});
        icon.AddComponent<ew::UiImage>().sprite = "icon-cookie";
        auto& text = world.CreateObject("Text", &row.transform());
        text.AddComponent<ew::RectTransform>().Place({0, 1}, {0, 1}, {60, -6}, {150, 56});
        text.GetComponent<ew::RectTransform>()->pivot = {0, 1};
        auto& label = text.AddComponent<ew::Text>();
        // 37 letters and a three-digit number, 100 to 139, keep the text at 40 characters while
        // making each row's text different.
        label.SetText(std::string(line).substr(0, 37) + std::to_string(100 + i));
        label.SetFontSize(15);
        characters += 40;
        auto& button = world.CreateObject("Button", &row.transform());
        button.AddComponent<ew::RectTransform>().Place({1, 0.5f}, {1, 0.5f}, {-8, 0}, {90, 44});
        button.AddComponent<ew::UiImage>().sprite = "button-normal";
        button.AddComponent<ew::Button>();
        auto& caption = world.CreateObject("Caption", &button.transform());
        caption.AddComponent<ew::RectTransform>().Stretch(8, 4, 8, 4);
        auto& captionText = caption.AddComponent<ew::Text>();
        captionText.SetText("Play " + std::to_string(10000 + i));  // 10 characters
        captionText.SetFontSize(14);
        captionText.alignment = ew::TextAnchor::MiddleCenter;
        characters += 10;
    }
    return characters;
}

// Reads the list left by the world's latest frame, so a frame must have run and the world must
// still be alive. A later call overwrites the counters.
void Report(benchmark::State& state, ew::World& world) {
    const ew::UiDrawList& list = world.System<ew::UiSystem>().lastList();
    state.counters["draw_calls"] = static_cast<double>(list.commands.size());
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}

void BM_UiPanelBuild(benchmark::State& state) {
    Roots();
    // Argument 0 keeps the glyphs that earlier iterations left in the shared atlas; argument 1
    // empties it before each build.
    const bool coldGlyphs = state.range(0) != 0;
    int characters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (coldGlyphs) ew::GlyphAtlas::Shared().Reset();
        {
            ew::World world;
            ew::NullRenderDevice device;
            world.System<ew::RenderSystem>().SetDevice(&device);
            // The clock covers only the building of the objects and the first frame, not the
            // making of the world and its device.
            state.ResumeTiming();
            characters = BuildPanel(world);
            world.Frame(1.0 / 60.0);
            // Paused before the scope closes, so tearing down the world is not timed either.
            state.PauseTiming();
            Report(state, world);
        }
        // The pause at the top of the loop needs a running clock, so each iteration ends with it
        // resumed.
        state.ResumeTiming();
    }
    state.counters["characters"] = characters;
}
BENCHMARK(BM_UiPanelBuild)->Arg(0)->Arg(1)->ArgName("cold_glyphs")->Unit(benchmark::kMillisecond);

void BM_UiPanelFrame(benchmark::State& state) {
    Roots();
    ew::World world;
    ew::NullRenderDevice device;
    world.System<ew::RenderSystem>().SetDevice(&device);
    BuildPanel(world);
    // Three untimed frames take the first layout and other one-time work out of the measured loop.
    for (int i = 0; i < 3; ++i)
        world.Frame(1.0 / 60.0);
    // Taken after the warm-up, so the allocations of building the panel do not count.
    const long before = ew::bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
        world.Frame(1.0 / 60.0);
        ++frames;
    }
    // Dividing as doubles keeps fractions: 3 allocations in 600 frames show as 0.005, not 0.
    state.counters["allocs/frame"] =
        static_cast<double>(ew::bench::Allocations() - before) / static_cast<double>(frames);
    Report(state, world);
}
BENCHMARK(BM_UiPanelFrame)->Unit(benchmark::kMicrosecond);

void BM_UiPanelFrameGl(benchmark::State& state) {
    // The library may call this function several times; the static context is created once and
    // then reused by later calls.
    static ew::HeadlessGlContext context;
    if (!context.valid() && !context.Create()) {
        state.SkipWithError("no GL context (EGL surfaceless failed)");
        return;
    }
    Roots();
    ew::World world;
    ew::GlRenderDevice device(&ew::HeadlessGlContext::GetProcAddress);
    // The device looks up its GL functions through the context, so this comes after the context
    // has been created.
    device.Initialize();
    world.System<ew::RenderSystem>().SetDevice(&device);
    // Every iteration draws (a still panel is otherwise left undrawn).
    world.System<ew::RenderSystem>().SetSkipUnchanged(false);
    BuildPanel(world);
    for (int i = 0; i < 3; ++i) {
        world.Frame(1.0 / 60.0);
        device.Finish();
    }
    // Finish is inside the timed loop so that the figure takes in the drawing and not just the
    // issuing of commands.
    for (auto _ : state) {
        world.Frame(1.0 / 60.0);
        device.Finish();
    }
    // The device's own count, reported beside draw_calls, which is the number of commands in the
    // interface's list.
    state.counters["gl_draw_calls"] = device.stats().drawCalls;
    Report(state, world);
}
BENCHMARK(BM_UiPanelFrameGl)->Unit(benchmark::kMillisecond);

}  // namespace
