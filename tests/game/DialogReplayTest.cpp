// The hub's opening dialogs read through with Enter in the real game, its
// sound recorded with `emberwick --record-audio`: the voice of each line is
// heard from the frame its text is shown until the next press, and stops
// there. The same replay run here, through GameStart as the game runs it,
// says on which frame each line was shown and its voice started, and what
// the panel showed every frame; the recording must hold that line's clip
// (at one gain, nothing else mixed in but the click of the press) over its
// window, and none of it after the press. The music is off (--music-volume
// 0). Level: assets/levels/test-dialog-hub.level played as the hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/ClipFile.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/CanvasCalls.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "main/GameStart.h"
#include "progress/SaveLoadScript.h"
#include "tests/game/HeroBoardFixture.h"
#include "ui/DialogLines.h"
#include "ui/DialogPanelScript.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFrames = 840;
constexpr long long kPerFrame = 800;  // 48 000 Hz / 60

// Hands the panel's calls on to the canvas, noting the frame of each voice
// started and stopped.
struct VoiceTap : CanvasListener {
    GameCanvas* canvas = nullptr;
    ew::World* world = nullptr;
    struct Event {
        long long frame;
        std::string voice;  // "" for a stop
    };
    std::vector<Event> events;
    bool SetDialog(int32_t part) override { return canvas->SetDialog(part); }
    void PlayVoice(const std::string& name, float volume) override {
        events.push_back({world->clock().frameCount, name});
        canvas->PlayVoice(name, volume);
    }
    void DeleteVoices() override {
        events.push_back({world->clock().frameCount, ""});
        canvas->DeleteVoices();
    }
    void MuteAllSoundForDialog() override { canvas->MuteAllSoundForDialog(); }
    void NormalizeAllSoundForDialog() override { canvas->NormalizeAllSoundForDialog(); }
    void PlaySound(int32_t n, float v, bool mute, bool loop) override { canvas->PlaySound(n, v, mute, loop); }
    void StartAddSound(int32_t n, float v, bool mute, bool loop) override {
        canvas->StartAddSound(n, v, mute, loop);
    }
    bool CheckSound(int32_t n) override { return canvas->CheckSound(n); }
    void SetInterfaceVisibleAllWorlds() override { canvas->SetInterfaceVisibleAllWorlds(); }
    void DeleteLoopedSounds() override { canvas->DeleteLoopedSounds(); }
};

struct Line {
    std::string key;
    long long shown = 0, stopped = 0;  // frames
};

// The gain that best makes `clip` (from `from`) match the recording's left
// channel over [at, at + length), and what is left over, as a share of it.
void Fit(const std::vector<float>& stereo, long long at, const std::vector<float>& clip, long long from,
         long long length, double& gain, double& residual) {
    double rc = 0.0, cc = 0.0;
    for (long long i = 0; i < length; ++i) {
        const double c = clip[static_cast<std::size_t>(from + i)];
        rc += stereo[2 * static_cast<std::size_t>(at + i)] * c;
        cc += c * c;
    }
    gain = cc > 0.0 ? rc / cc : 0.0;
    double left = 0.0, fitted = 0.0;
    for (long long i = 0; i < length; ++i) {
        const double c = gain * clip[static_cast<std::size_t>(from + i)];
        const double d = stereo[2 * static_cast<std::size_t>(at + i)] - c;
        left += d * d;
        fitted += c * c;
    }
    residual = fitted > 0.0 ? std::sqrt(left / fitted) : 1.0;
}

TEST(DialogReplay, EachLinesVoiceIsHeardWhileItsTextIsShownAndStopsAtTheNextPress) {
    const fs::path dir = fs::temp_directory_path() / ("ew-dialog-replay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string replay = EW_SOURCE_DIR "/tests/game/replays/test-dialog-hub.replay";

    // Where the game shows each line and speaks and stops its voice.
    std::vector<Line> lines;
    std::vector<std::string> shownPerFrame(kFrames + 1);
    {
        ew::LogCapture quiet;
        HeroBoard::ResetGameManager();
        ew::Input::Reset();
        ew::Random::Reset();
        ew::PreferenceStore store;
        ew::SetPrefs(&store);
        SaveLoadScript::SaveCreate();
        auto script = ew::ScriptedInputSource::LoadFile(replay);
        ASSERT_TRUE(script);
        ew::World world;
        world.MakeCurrent();
        world.System<ew::InputSystem>();
        GameStart start(world, EW_SOURCE_DIR "/assets");
        GameCanvas* canvas = start.canvas();
        ASSERT_NE(canvas, nullptr);
        canvas->TrainingPanelMob.clear();  // recorded without the hub's first card
        VoiceTap tap;
        tap.canvas = canvas;
        tap.world = &world;
        CanvasCalls::Scoped installed{tap};
        ew::Input::SetSource(&*script);
        ASSERT_TRUE(start.OpenLevel("test-dialog-hub"));
        GameManager::ActiveWorld = GameManager::ActiveLevel = 0;  // --place 0-0
        DialogPanelScript* panel = canvas->DialogPanel->GetComponent<DialogPanelScript>();
        for (int frame = 1; frame <= kFrames; ++frame) {
            world.Frame(1.0 / 60.0);
            start.AfterFrame(frame);
            if (panel->gameObject().activeSelf())
                shownPerFrame[static_cast<std::size_t>(frame)] = panel->_dialogText->text();
        }
        ew::Input::SetSource(nullptr);
        EXPECT_EQ(SaveLoadScript::Nodes.GamePhase, 1) << "part 3 moved the story on";
        EXPECT_EQ(store.GetInt("GamePhase", -1), 1);
        for (const VoiceTap::Event& e : tap.events) {
            if (!e.voice.empty()) {
                lines.push_back({e.voice, e.frame, 0});
            } else if (!lines.empty() && lines.back().stopped == 0) {
                lines.back().stopped = e.frame;
            }
        }
        ew::Input::Reset();
        ew::SetPrefs(nullptr);
        SaveLoadScript::Nodes = NodesV1{};
    }
    ew::AudioClipLibrary::Shared().Clear();
    std::vector<std::string> keys;
    for (const Line& l : lines)
        keys.push_back(l.key);
    ASSERT_EQ(keys, (std::vector<std::string>{"DIALOG_0_2_1", "DIALOG_0_2_2", "DIALOG_0_2_3", "DIALOG_0_2_4",
                                              "DIALOG_0_2_5", "DIALOG_0_3_1", "DIALOG_0_3_2"}));

    // The game itself, recording.
    const fs::path wav = dir / "run.wav";
    const std::string command = std::string("'") + EW_EMBERWICK + "' --headless --width 64 --height 36" +
                                " --level test-dialog-hub --place 0-0 --no-training --input '" + replay +
                                "' --frames " + std::to_string(kFrames) +
                                " --music-volume 0 --record-audio '" + wav.string() + "' >'" +
                                (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ew::ClipLoadResult recorded = ew::ClipFile::Load(wav.string(), ew::ClipLoad::Decode);
    ASSERT_TRUE(recorded) << recorded.error;
    const std::vector<float>& s = recorded.data->samples();
    ASSERT_EQ(recorded.data->frames(), kFrames * kPerFrame);

    const long long delay = ew::Limiter(48000).latencyFrames();
    const long long click = 48000 / 8;  // the press's click under a line's first 0.1 s
    const long long ramp = 48000 / 100;
    for (const Line& l : lines) {
        SCOPED_TRACE(l.key + " shown on frame " + std::to_string(l.shown) + ", stopped on " +
                     std::to_string(l.stopped));
        ASSERT_GT(l.stopped, l.shown);
        // The text on screen the whole time its voice plays.
        const std::string* text = DialogLines::Text(l.key, "en_US");
        for (long long f = l.shown; f < l.stopped; ++f)
            EXPECT_EQ(shownPerFrame[static_cast<std::size_t>(f)], text ? *text : "") << "frame " << f;
        ew::ClipLoadResult voice = ew::ClipFile::Load(
            EW_GENERATED_ASSET_DIR "/audio/voices/en/" + l.key + ".ogg", ew::ClipLoad::Decode);
        ASSERT_TRUE(voice) << voice.error;
        const std::vector<float>& clip = voice.data->samples();
        const long long at = (l.shown - 1) * kPerFrame + delay;
        const long long stop = (l.stopped - 1) * kPerFrame + delay;
        const long long heard = std::min<long long>(stop - at, voice.data->frames()) - ramp;
        ASSERT_GT(heard, click + 48000 / 4) << "a quarter second at least to listen to";
        double gain = 0.0, residual = 1.0;
        Fit(s, at + click, clip, click, heard - click, gain, residual);
        EXPECT_NEAR(gain, 0.5, 0.05) << "its clip at the voice volume (0.5, the default)";
        EXPECT_LT(residual, 0.05) << "the recording is that line's voice and nothing else";
        // After the press that ends it, none of the rest of the clip.
        const long long rest = voice.data->frames() - (stop - at) - ramp;
        if (rest > 48000 / 4) {
            double after = 0.0, unused = 0.0;
            Fit(s, stop + ramp + click, clip, stop - at + ramp + click, 48000 / 4 - click, after, unused);
            EXPECT_LT(std::fabs(after), 0.15) << "the voice stopped at the press";
        }
    }
    fs::remove_all(dir);
}

}  // namespace
