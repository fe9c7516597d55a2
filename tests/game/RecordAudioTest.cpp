// A replay recorded with `emberwick --record-audio`: the sound of the run is
// where the game played it. The same replay run here, through GameStart as
// the game runs it, says on which frame each effect was played (the hero's
// footfalls come from its walk's animation events, the colour change from
// the lantern's); the recording must hold the effect's sound from that
// frame's block on, and silence wherever no effect sounds. The music is
// turned off (--music-volume 0) so the silence is true silence.
//
// The effects are the build's real ones where it made them; the test's
// stand-ins (tests/support/StandInSounds.h, an asset root searched last)
// fill in the rest, so the test runs before and after the real sounds exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <unistd.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipFile.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/CanvasCalls.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "main/GameStart.h"
#include "tests/support/StandInSounds.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFrames = 420;
constexpr int kPerFrame = 800;  // 48 000 Hz / 60

// Records each effect the board asks for, with its frame, and hands it on.
struct SoundTap : CanvasListener {
    GameCanvas* canvas = nullptr;
    ew::World* world = nullptr;
    struct Played {
        long long frame;
        int number;
    };
    std::vector<Played> played;
    void PlaySound(int32_t n, float v, bool mute, bool loop) override {
        played.push_back({world->clock().frameCount, n});
        canvas->PlaySound(n, v, mute, loop);
    }
    void StartAddSound(int32_t n, float v, bool mute, bool loop) override {
        played.push_back({world->clock().frameCount, n});
        canvas->StartAddSound(n, v, mute, loop);
    }
    bool CheckSound(int32_t n) override { return canvas->CheckSound(n); }
    void DeleteLoopedSounds() override { canvas->DeleteLoopedSounds(); }
};

double Rms(const std::vector<float>& stereo, long long from, long long to) {
    from = std::max(from, 0LL);
    to = std::min(to, static_cast<long long>(stereo.size() / 2));
    if (to <= from) return 0.0;
    double sum = 0.0;
    for (long long i = from; i < to; ++i)
        sum += stereo[2 * static_cast<std::size_t>(i)] * stereo[2 * static_cast<std::size_t>(i)];
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(RecordAudio, AReplaysFootstepsAndColourChangeAreHeardOnTheirFramesAndNothingElse) {
    const fs::path dir = fs::temp_directory_path() / ("ew-record-audio-" + std::to_string(::getpid()));
    ew::test::StandInSounds::Write((dir / "standins").string());
    const std::string replay = EW_SOURCE_DIR "/tests/game/replays/test-ghost-bridge.replay";

    // Where the game plays its effects, and how long each one is.
    std::vector<SoundTap::Played> played;
    std::map<int, float> lengths;
    {
        ew::LogCapture quiet;
        GameManager::CanvasGame.Reset();
        ew::Input::Reset();
        auto script = ew::ScriptedInputSource::LoadFile(replay);
        ASSERT_TRUE(script);
        ew::World world;
        world.System<ew::InputSystem>();
        GameStart start(world, EW_SOURCE_DIR "/assets", {(dir / "standins").string()});
        ASSERT_NE(start.canvas(), nullptr);
        SoundTap tap;
        tap.canvas = start.canvas();
        tap.world = &world;
        CanvasCalls::Scoped installed{tap};
        ew::Input::SetSource(&*script);
        ASSERT_TRUE(start.OpenLevel("test-ghost-bridge"));
        for (int frame = 1; frame <= kFrames; ++frame) {
            world.Frame(1.0 / 60.0);
            start.AfterFrame(frame);
        }
        ew::Input::SetSource(nullptr);
        played = tap.played;
        for (int n = 0; n < GameCanvas::SOUND_COUNT; ++n)
            lengths[n] = start.canvas()->Sounds[static_cast<std::size_t>(n)]->length();
        ew::Input::Reset();
    }
    ew::AudioClipLibrary::Shared().Clear();
    const auto count = [&](const std::array<int32_t, 6>& set) {
        return std::count_if(played.begin(), played.end(), [&](const SoundTap::Played& p) {
            return std::find(set.begin(), set.end(), p.number) != set.end();
        });
    };
    EXPECT_GE(count(GameManager::STEP_SOUNDS_STONE), 6) << "the entry step and the walk across";
    ASSERT_TRUE(std::any_of(played.begin(), played.end(), [](const SoundTap::Played& p) {
        return p.number == GameManager::SOUND_SWITCH_COLOR;
    }));

    // The game itself, recording.
    const fs::path wav = dir / "run.wav";
    const std::string command = std::string("'") + EW_EMBERWICK + "' --headless --width 64 --height 36" +
                                " --level test-ghost-bridge --input '" + replay + "' --frames " +
                                std::to_string(kFrames) + " --music-volume 0 --more-assets '" +
                                (dir / "standins").string() + "' --record-audio '" + wav.string() + "' >'" +
                                (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ew::ClipLoadResult recorded = ew::ClipFile::Load(wav.string(), ew::ClipLoad::Decode);
    ASSERT_TRUE(recorded) << recorded.error;
    ASSERT_EQ(recorded.data->frames(), kFrames * kPerFrame) << "exactly 800 frames of sound a frame";
    const std::vector<float>& s = recorded.data->samples();

    // Each effect starts at the start of its frame's block (plus the
    // limiter's millisecond); before it, since the last effect, silence.
    const long long delay = ew::Limiter(48000).latencyFrames();
    long long quietFrom = 0;
    for (const SoundTap::Played& p : played) {
        SCOPED_TRACE("sound " + std::to_string(p.number) + " on frame " + std::to_string(p.frame));
        const long long at = (p.frame - 1) * kPerFrame + delay;
        const long long length = std::lround(lengths[p.number] * 48000);
        ASSERT_GT(length, 0);
        if (at - 48 >= quietFrom) {
            // Nothing sounds before it (other sounds have ended), not even in
            // the millisecond before its frame.
            EXPECT_LT(Rms(s, quietFrom, at - 1), 1e-6) << "silence before it";
        }
        EXPECT_GT(Rms(s, at, at + 400), 1e-4) << "heard within 8 ms of its frame's start";
        EXPECT_GT(Rms(s, at, at + std::min(length, 2400LL)), 1e-3) << "and on";
        quietFrom = std::max(quietFrom, at + length + 480);
    }
    EXPECT_LT(Rms(s, quietFrom, kFrames * kPerFrame), 1e-6) << "silence after the last";
    fs::remove_all(dir);
}

}  // namespace
