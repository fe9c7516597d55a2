#pragma once
// DecodedClip: an OGG Vorbis file decoded whole into float samples, and the
// measurements the sound-content tests make on it.
//
//   std::string error;
//   auto clip = DecodedClip::Load(path, error);   // nullopt + error on failure
//   clip->Peak(); clip->DurationSeconds(); clip->WindowDb(first, count);
//
// Bad input: a missing or undecodable file gives nullopt and an error text
// naming the file.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class DecodedClip {
public:
    static std::optional<DecodedClip> Load(const std::string& path, std::string& error);

    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved

    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double DurationSeconds() const { return rate > 0 ? static_cast<double>(Frames()) / rate : 0.0; }
    float At(std::size_t frame, int channel) const {
        return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
    float Peak() const;
    // RMS level, in dB of full scale, of `count` frames from `first` (all channels).
    double WindowDb(std::size_t first, std::size_t count) const;
    // Mean absolute sample over `count` frames from `first`.
    double MeanAbs(std::size_t first, std::size_t count) const;
    // The largest step between neighbouring samples of one channel, and
    // the step at the given quantile (0..1) of all steps.
    float StepQuantile(double quantile) const;
    // The step from the last frame to the first, as a loop plays it.
    float JoinStep() const;
    // Mono mixdown.
    std::vector<float> Mono() const;
};
