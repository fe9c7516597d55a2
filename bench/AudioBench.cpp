// Figures for the sound: what the mixer costs per second of sound it makes,
// as a share of one core ("core_pct": 1 = 1 % of one core), and what the
// audio point adds to a game frame with 32 sounds playing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipData.h"
#include "engine/audio/ClipFile.h"
#include "engine/audio/Mixer.h"
#include "engine/core/World.h"

namespace {

constexpr int kRate = 48000;

// One second of a mono effect-like sound: a decaying tone with a little noise.
std::shared_ptr<const ew::ClipData> Effect(int rate, float level, int seed) {
    std::vector<float> s(static_cast<std::size_t>(rate));
    unsigned noise = 1234567u + static_cast<unsigned>(seed);
    for (std::size_t i = 0; i < s.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / rate;
        const double tone = std::sin(2.0 * 3.14159265 * (300.0 + 37.0 * seed) * t) * std::exp(-3.0 * t);
        s[i] = level *
               static_cast<float>(0.8 * tone + 0.2 * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0));
    }
    return ew::ClipData::FromSamples(rate, 1, std::move(s));
}

void Report(benchmark::State& state) {
    // Seconds of cpu per second of sound, in percent of one core.
    state.counters["core_pct"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RenderSeconds(benchmark::State& state, ew::Mixer& mixer) {
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        for (int done = 0; done < kRate; done += 800)  // a second, in blocks of one 60 Hz frame
            mixer.Render(out.data(), 800);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
}

// N looping effects at the output rate, quiet enough that the limiter idles.
void BM_MixerEffects(benchmark::State& state) {
    ew::Mixer mixer;
    for (int i = 0; i < state.range(0); ++i) {
        auto clip = Effect(kRate, 0.03f, i);
        mixer.Play(clip, clip->OpenReader(), 1.0f, true);
    }
    RenderSeconds(state, mixer);
}
BENCHMARK(BM_MixerEffects)->Arg(0)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

// 32 effects made at 44.1 kHz: every voice resampled.
void BM_MixerEffectsResampled(benchmark::State& state) {
    ew::Mixer mixer;
    for (int i = 0; i < 32; ++i) {
        auto clip = Effect(44100, 0.03f, i);
        mixer.Play(clip, clip->OpenReader(), 1.0f, true);
    }
    RenderSeconds(state, mixer);
}
BENCHMARK(BM_MixerEffectsResampled)->Unit(benchmark::kMicrosecond);

// 32 effects at full scale: the limiter holds the sum down all the time.
void BM_MixerEffectsLimited(benchmark::State& state) {
    ew::Mixer mixer;
    for (int i = 0; i < 32; ++i) {
        auto clip = Effect(kRate, 1.0f, i);
        mixer.Play(clip, clip->OpenReader(), 1.0f, true);
    }
    RenderSeconds(state, mixer);
}
BENCHMARK(BM_MixerEffectsLimited)->Unit(benchmark::kMicrosecond);

// A streamed Ogg Vorbis track (decoded as it plays) under 31 effects.
void BM_MixerStreamedMusicAnd31Effects(benchmark::State& state) {
    ew::ClipLoadResult music = ew::ClipFile::Load(EW_TEST_SOUND_DIR "/tone-stereo.ogg", ew::ClipLoad::Stream);
    if (!music) {
        state.SkipWithError(music.error.c_str());
        return;
    }
    ew::Mixer mixer;
    mixer.Play(music.data, music.data->OpenReader(), 0.2f, true);
    for (int i = 0; i < 31; ++i) {
        auto clip = Effect(kRate, 0.03f, i);
        mixer.Play(clip, clip->OpenReader(), 1.0f, true);
    }
    RenderSeconds(state, mixer);
}
BENCHMARK(BM_MixerStreamedMusicAnd31Effects)->Unit(benchmark::kMicrosecond);

// One game frame's audio point with 32 playing sources: their settings
// handed to the mixer and 1/60 s of sound mixed (no device: the frame clock).
void BM_AudioPointOfAFrameWith32Sources(benchmark::State& state) {
    ew::World world;
    auto& audio = world.System<ew::AudioSystem>();
    std::vector<ew::AudioSource*> sources;
    for (int i = 0; i < 32; ++i) {
        auto& source = world.CreateObject("s").AddComponent<ew::AudioSource>();
        source.clip = ew::AudioClip::FromData("fx", Effect(kRate, 0.03f, i));
        source.loop = true;
        source.Play();
        sources.push_back(&source);
    }
    world.Frame(1.0 / 60.0);
    for (auto _ : state)
        world.Frame(1.0 / 60.0);
    benchmark::DoNotOptimize(audio.framesMixed());
    if (audio.playingVoices() != 32) state.SkipWithError("the sources stopped");
}
BENCHMARK(BM_AudioPointOfAFrameWith32Sources)->Unit(benchmark::kMicrosecond);

// An empty world's frame, the reference for the one above.
void BM_AudioPointOfAFrameWithNoSound(benchmark::State& state) {
    ew::World world;
    world.Frame(1.0 / 60.0);
    for (auto _ : state)
        world.Frame(1.0 / 60.0);
}
BENCHMARK(BM_AudioPointOfAFrameWithNoSound)->Unit(benchmark::kMicrosecond);

}  // namespace
