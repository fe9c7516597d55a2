// A replay recorded with `emberwick --record-audio`: the sound of the run is
// where the game played it. The same replay run here, through GameStart as
// the game runs it, says on which frame each effect was played (the hero's
// footfalls come from its walk's animation events, the colour change from
// the lantern's, the level-end jingle from the finish); the recording must
// hold the effect's sound from that frame's block on, and silence wherever
// no effect sounds. The music is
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
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/CanvasCalls.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "main/GameStart.h"
#include "tests/game/HeroBoardFixture.h"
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
    // The level's end plays its jingle (through PlaySound above).
    void SetLevelEndPanel() override { canvas->SetLevelEndPanel(); }
};

// The first frame in [from, to) louder than 1% of the loudest there.
long long Onset(const std::vector<float>& samples, long long from, long long to, int channels = 1) {
    float peak = 0.0f;
    for (long long i = from; i < to; ++i)
        peak = std::max(peak, std::fabs(samples[static_cast<std::size_t>(i * channels)]));
    for (long long i = from; i < to; ++i) {
        if (std::fabs(samples[static_cast<std::size_t>(i * channels)]) > 0.01f * peak) return i;
    }
    return to;
}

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
    std::map<int, long long> lengths, onsets;  // in sample frames
    {
        ew::LogCapture quiet;
        // What earlier tests left in the shared state, a fresh process lacks.
        HeroBoard::ResetGameManager();
        ew::Input::Reset();
        // The footfalls pick their variant at random: draw what the game,
        // a fresh process, draws.
        ew::Random::Reset();
        auto script = ew::ScriptedInputSource::LoadFile(replay);
        ASSERT_TRUE(script);
        ew::World world;
        world.System<ew::InputSystem>();
        GameStart start(world, EW_SOURCE_DIR "/assets", {(dir / "standins").string()});
        ASSERT_NE(start.canvas(), nullptr);
        start.canvas()->TrainingPanelMob.clear();  // the replay was recorded without the level's card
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
        // Each clip's length, and where its own sound begins (a soft attack
        // starts a little after the clip does).
        for (const SoundTap::Played& p : played) {
            const auto& data = start.canvas()->Sounds[static_cast<std::size_t>(p.number)]->data();
            ASSERT_TRUE(data && data->channels() == 1 && data->sampleRate() == 48000) << p.number;
            lengths[p.number] = data->frames();
            onsets[p.number] = Onset(data->samples(), 0, data->frames());
        }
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
    const std::string command =
        std::string("'") + EW_EMBERWICK + "' --headless --width 64 --height 36" +
        " --level test-ghost-bridge --no-training --input '" + replay + "' --frames " +
        std::to_string(kFrames) + " --music-volume 0 --more-assets '" + (dir / "standins").string() +
        "' --record-audio '" + wav.string() + "' >'" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ew::ClipLoadResult recorded = ew::ClipFile::Load(wav.string(), ew::ClipLoad::Decode);
    ASSERT_TRUE(recorded) << recorded.error;
    ASSERT_EQ(recorded.data->frames(), kFrames * kPerFrame) << "exactly 800 frames of sound a frame";
    const std::vector<float>& s = recorded.data->samples();

    // Each effect starts at the start of its frame's block (plus the
    // limiter's millisecond): its sound begins where the clip's own does,
    // give or take the 2 ms fade-in. Before it, since the last effect, silence.
    const long long delay = ew::Limiter(48000).latencyFrames();
    const long long total = kFrames * kPerFrame;
    long long quietFrom = 0;
    for (const SoundTap::Played& p : played) {
        SCOPED_TRACE("sound " + std::to_string(p.number) + " on frame " + std::to_string(p.frame));
        const long long at = (p.frame - 1) * kPerFrame + delay;
        const long long length = lengths[p.number];
        EXPECT_GT(Rms(s, at, at + length), 1e-5) << "heard";
        if (at >= quietFrom) {
            EXPECT_LT(Rms(s, quietFrom, at), 1e-6) << "silence before it";
            const long long heardFrom = Onset(s, at, std::min(at + length, total), 2);
            EXPECT_GE(heardFrom - at, onsets[p.number] - 2) << "not before its frame";
            EXPECT_LE(heardFrom - at, onsets[p.number] + 100) << "not after its frame";
        }
        quietFrom = std::max(quietFrom, at + length + 480);
    }
    EXPECT_LT(Rms(s, quietFrom, total), 1e-6) << "silence after the last";
    fs::remove_all(dir);
}

}  // namespace
