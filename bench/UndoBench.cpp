// Figures for an undo: the level replayed from its start, headless and
// muted, up to the last move, inside one frame. The case is the longest
// world-1 solution, Level-1-19 (its recorded replay), played to its last
// move and then taken back: the undo then replays the whole level but that
// move. Reported: the time of the frame that carries the undo, the frames it
// replayed and the time per replayed frame. The game as GameStart makes it
// (canvas, display, sound), drawn to a NullRenderDevice.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "game/UndoHistory.h"
#include "main/GameStart.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class LevelPlayedOut {
public:
    // Plays the level's solution until `moves` moves have begun (or to its finish).
    LevelPlayedOut(const char* level, std::size_t moves) {
        ew::SetPrefs(&prefs_);
        ew::Input::Reset();
        ew::Time::SetTimeScale(1.0f);
        GameManager::HardMode = false;
        world_.System<ew::InputSystem>();
        world_.System<ew::RenderSystem>().SetDevice(&device_);
        start_ = std::make_unique<GameStart>(world_, EW_SOURCE_DIR "/assets");
        auto script = ew::ScriptedInputSource::LoadFile(std::string(EW_SOURCE_DIR "/tests/game/replays/") +
                                                        level + ".replay");
        ok_ = script && start_->canvas() && start_->OpenLevel(level);
        if (!ok_) return;
        script_ = std::make_unique<ew::ScriptedInputSource>(std::move(*script));
        ew::Input::SetSource(script_.get());
        UndoHistory& undo = *start_->canvas()->Undo();
        for (int i = 0; i < 20000 && GameManager::GameState != States::EndLevel && undo.MoveCount() < moves;
             ++i)
            Step();
        moves_ = undo.MoveCount();
        ok_ = moves_ > 1;
    }
    ~LevelPlayedOut() {
        ew::Input::SetSource(nullptr);
        start_.reset();
        world_.DestroyAll();
        ew::SetPrefs(nullptr);
        ew::Input::Reset();
    }
    LevelPlayedOut(const LevelPlayedOut&) = delete;
    LevelPlayedOut& operator=(const LevelPlayedOut&) = delete;

    bool ok() const { return ok_; }
    std::size_t moves() const { return moves_; }
    GameCanvas& canvas() { return *start_->canvas(); }
    void Step() {
        world_.Frame(kFrame);
        start_->AfterFrame(++frames_);
    }

private:
    ew::PreferenceStore prefs_;
    ew::World world_;
    ew::NullRenderDevice device_;
    std::unique_ptr<GameStart> start_;
    std::unique_ptr<ew::ScriptedInputSource> script_;
    long long frames_ = 0;
    std::size_t moves_ = 0;
    bool ok_ = false;
};

// The game plays the solution up to the start of its last move (the one
// that reaches the finish), then one undo takes that move back.
void BM_UndoLongestLevel(benchmark::State& state) {
    std::size_t total = 0;
    {
        LevelPlayedOut counting("Level-1-19", static_cast<std::size_t>(-1));
        total = counting.moves();
    }
    std::size_t replayed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<LevelPlayedOut>("Level-1-19", total);
        if (!game->ok()) {
            state.SkipWithError("Level-1-19's replay does not play");
            break;
        }
        const bool asked = game->canvas().UndoMove();
        state.ResumeTiming();
        game->Step();
        state.PauseTiming();
        if (!asked) {
            state.SkipWithError("the undo was refused");
            break;
        }
        replayed = game->canvas().Undo()->lastReplayFrames();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["moves"] = static_cast<double>(total);
    state.counters["replayed_frames"] = static_cast<double>(replayed);
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(replayed),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_UndoLongestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
