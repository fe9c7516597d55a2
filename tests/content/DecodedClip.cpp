/*
 * Decodes an OGG Vorbis file to its end into interleaved float samples, then measures their level,
 * their steps and the loop join. Load either hands back a filled clip or sets the error text, so
 * the measurements start from at least one sample. Apart from Peak, they walk the samples by frame
 * and channel through At, which checks no bounds; the ranged ones cut their range at Frames()
 * instead.
 */
#include "DecodedClip.h"

#include <algorithm>
#include <cmath>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

std::optional<DecodedClip> DecodedClip::Load(const std::string& path, std::string& error) {
    int code = 0;
    stb_vorbis* decoder = stb_vorbis_open_filename(path.c_str(), &code, nullptr);
    if (decoder == nullptr) {
        error = path + ": cannot open as OGG Vorbis (stb_vorbis error " + std::to_string(code) + ")";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    DecodedClip clip;
    clip.channels = info.channels;
    clip.rate = static_cast<int>(info.sample_rate);
    std::vector<float> buffer(4096 * static_cast<std::size_t>(std::max(clip.channels, 1)));
    for (;;) {
        // The size passed in counts floats, but the result counts frames per channel, so 1000
        // stereo frames mean 2000 floats to append. Zero marks the end of the stream.
        const int frames = stb_vorbis_get_samples_float_interleaved(decoder, clip.channels, buffer.data(),
                                                                    static_cast<int>(buffer.size()));
        if (frames <= 0) break;
        clip.samples.insert(clip.samples.end(), buffer.begin(),
                            buffer.begin() + static_cast<std::ptrdiff_t>(frames) * clip.channels);
    }
    stb_vorbis_close(decoder);
    if (clip.samples.empty()) {
        error = path + ": decodes to no samples";
        return std::nullopt;
    }
    return clip;
}

float DecodedClip::Peak() const {
    float peak = 0.0f;
    for (const float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

double DecodedClip::WindowDb(std::size_t first, std::size_t count) const {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t f = first; f < std::min(first + count, Frames()); ++f) {
        for (int c = 0; c < channels; ++c) {
            sum += static_cast<double>(At(f, c)) * At(f, c);
            ++n;
        }
    }
    // The floor of 1e-12 keeps the logarithm finite: silence or an empty range gives -120 dB. A
    // constant 0.5 has a mean square of 0.25, about -6 dB.
    return 10.0 * std::log10(std::max(sum / std::max<std::size_t>(n, 1), 1e-12));
}

double DecodedClip::MeanAbs(std::size_t first, std::size_t count) const {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t f = first; f < std::min(first + count, Frames()); ++f) {
        for (int c = 0; c < channels; ++c) {
            sum += std::fabs(At(f, c));
            ++n;
        }
    }
    return sum / static_cast<double>(std::max<std::size_t>(n, 1));
}

float DecodedClip::StepQuantile(double quantile) const {
    std::vector<float> steps;
    steps.reserve(samples.size());
    for (std::size_t f = 1; f < Frames(); ++f) {
        for (int c = 0; c < channels; ++c)
            steps.push_back(std::fabs(At(f, c) - At(f - 1, c)));
    }
    if (steps.empty()) return 0.0f;
    // The index is cut down to a whole number: 4 steps at 0.5 give 1.5, so index 1, the second
    // smallest. nth_element puts just that one in its sorted place, which is cheaper than a full
    // sort.
    const auto index = static_cast<std::size_t>(quantile * static_cast<double>(steps.size() - 1));
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(index), steps.end());
    return steps[index];
}

float DecodedClip::JoinStep() const {
    float step = 0.0f;
    for (int c = 0; c < channels; ++c)
        step = std::max(step, std::fabs(At(0, c) - At(Frames() - 1, c)));
    return step;
}

std::vector<float> DecodedClip::Mono() const {
    std::vector<float> mono(Frames());
    for (std::size_t f = 0; f < Frames(); ++f) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += At(f, c);
        mono[f] = sum / static_cast<float>(channels);
    }
    return mono;
}
