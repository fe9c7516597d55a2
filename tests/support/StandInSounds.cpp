/*
 * Synthesises mono 48 kHz WAV files under a given root, so that tests have sounds to load. Both
 * public writers only choose paths, lengths and pitches; one local tone routine builds the samples
 * and writes the file. Nothing is kept between calls.
 */
#include "tests/support/StandInSounds.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/audio/WavWriter.h"

namespace ew::test {

namespace {

constexpr int kRate = 48000;

// Averages one sine per pitch, so the peak stays within `level` however many pitches there are.
// The folders are made first, so a new language needs no setup.
void WriteTone(const std::filesystem::path& path, float seconds, std::vector<float> hz, float level) {
    std::filesystem::create_directories(path.parent_path());
    const int frames = static_cast<int>(std::lround(seconds * kRate));
    const int fade = kRate / 500;
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        double s = 0.0;
        for (float f : hz)
            s += std::sin(2.0 * 3.14159265358979 * f * i / kRate);
        // Ramps over 96 frames (48000 / 500) from 0 at the first and last frame, so a tone starts
        // and ends without a click.
        const float edge = std::min(1.0f, static_cast<float>(std::min(i, frames - 1 - i)) / fade);
        samples[static_cast<std::size_t>(i)] = level * edge * static_cast<float>(s / hz.size());
    }
    WavWriter out;
    if (out.Open(path.string(), kRate, 1)) out.Write(samples.data(), frames);
    out.Close();
}

}  // namespace

void StandInSounds::Write(const std::string& root, const std::map<int, float>& lengths) {
    const std::filesystem::path base(root);
    for (int n = 0; n < 48; ++n) {
        const auto found = lengths.find(n);
        const float seconds = found == lengths.end() ? kEffectSeconds : found->second;
        // Only skips the writing: a file already in the folder stays there.
        if (seconds < 0.0f) continue;
        char name[32];
        std::snprintf(name, sizeof name, "sound-%02d.wav", n);
        WriteTone(base / "audio/effects" / name, seconds, {EffectHz(n)}, 0.5f);
    }
    for (int n = 0; n < 5; ++n) {
        // Two pitches in the ratio 2:3; track 0 is 110 and 165 Hz, track 4 is 550 and 825 Hz.
        WriteTone(base / "audio/music" / ("music-" + std::to_string(n) + ".wav"), kMusicSeconds,
                  {110.0f * (n + 1), 165.0f * (n + 1)}, 0.2f);
    }
}

void StandInSounds::WriteVoice(const std::string& root, const std::string& language, const std::string& name,
                               float seconds) {
    WriteTone(std::filesystem::path(root) / "audio/voices" / language / (name + ".wav"), seconds,
              {220.0f, 330.0f}, 0.3f);
}

}  // namespace ew::test
