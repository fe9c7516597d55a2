// Figures for a game frame with the canvas up, as the game runs a level
// (main/GameStart: the persistent canvas with its loading cover, its
// language system, the progress record and the sound; its level display when
// the canvas prefab has one), on test-mechanisms with the render walk going
// to a NullRenderDevice. Three cases, one run: play (the level under the
// canvas, nothing on screen but the board and the display), the pause menu
// up (time stands still, the menu's canvas drawn), and the level-end panel
// up. Each reports the time and the heap allocations per frame; the house
// rule is none in an idle frame. BM_GameFrameIdle (GameFrameBench.cpp) is the
// same level without a canvas, for comparison in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocationCounter.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "main/GameStart.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class CanvasFrame {
public:
    CanvasFrame() {
        ew::SetPrefs(&prefs_);
        ew::Input::Reset();
        ew::Time::SetTimeScale(1.0f);
        world_.System<ew::InputSystem>();
        world_.System<ew::RenderSystem>().SetDevice(&device_);
        start_ = std::make_unique<GameStart>(world_, EW_SOURCE_DIR "/assets");
        // Without training cards: a card at the start pauses the level.
        if (start_->canvas()) start_->canvas()->TrainingPanelMob.clear();
        ok_ = start_->canvas() && start_->OpenLevel("test-mechanisms");
        // The cover gone and play begun (the entry step, the fade of the display).
        Step(150);
        ok_ = ok_ && GameManager::GameState == States::Game;
    }
    ~CanvasFrame() {
        start_.reset();
        world_.DestroyAll();
        ew::SetPrefs(nullptr);
        ew::Input::Reset();
        ew::Time::SetTimeScale(1.0f);
    }
    CanvasFrame(const CanvasFrame&) = delete;
    CanvasFrame& operator=(const CanvasFrame&) = delete;

    bool ok() const { return ok_; }
    GameCanvas& canvas() { return *start_->canvas(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            world_.Frame(kFrame);
            start_->AfterFrame(++frames_);
        }
    }
    void Measure(benchmark::State& state) {
        const long before = ew::bench::Allocations();
        long frames = 0;
        for (auto _ : state) {
            world_.Frame(kFrame);
            ++frames;
        }
        state.counters["allocs/frame"] =
            benchmark::Counter(static_cast<double>(ew::bench::Allocations() - before) / double(frames));
        state.counters["batches"] = static_cast<double>(device_.lastBatches().size());
    }

private:
    ew::PreferenceStore prefs_;
    ew::World world_;
    ew::NullRenderDevice device_;
    std::unique_ptr<GameStart> start_;
    long long frames_ = 0;
    bool ok_ = false;
};

// 0: in play; 1: the pause menu up; 2: the level-end panel up.
void BM_GameFrameWithCanvas(benchmark::State& state) {
    CanvasFrame game;
    if (!game.ok()) {
        state.SkipWithError("test-mechanisms did not start under the canvas");
        return;
    }
    if (state.range(0) == 1) game.canvas().SetMenu();
    if (state.range(0) == 2) {
        GameManager::GameState = States::EndLevel;
        game.canvas().SetLevelEndPanel();
    }
    // Whatever the first frames of a panel make (its layout, its glyphs) is made.
    game.Step(30);
    game.Measure(state);
}
BENCHMARK(BM_GameFrameWithCanvas)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
