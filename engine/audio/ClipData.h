#pragma once
// ClipData: the sound of one clip, as the mixer plays it. Either decoded
// samples (effects, voices: float, interleaved, mono or stereo) or, for long
// music, the encoded Ogg Vorbis file itself, which every voice decodes in
// small chunks as it plays (a three-minute track stays about 2 MB instead of
// 35 MB of samples). It never changes once made, so the audio thread and the
// game thread share it freely.
//
//   auto data = ew::ClipData::FromSamples(48000, 1, std::move(samples));
//   auto reader = data->OpenReader();          // one per playing voice
//
// Bad input: FromSamples and FromVorbis refuse (nullptr) a rate outside
// 8 000..192 000 Hz, a channel count other than 1 or 2, or sample data that
// is not a whole number of frames; files are checked by ClipFile first.
// OpenReader gives nullptr when the stream cannot be opened.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/ClipReader.h"

namespace ew {

class ClipData : public std::enable_shared_from_this<ClipData> {
public:
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 192000;

    static std::shared_ptr<const ClipData> FromSamples(int sampleRate, int channels,
                                                       std::vector<float> interleaved);
    // `decoderBytes`: the decoder memory VorbisStream::Probe measured when it
    // accepted these bytes; with 0 each stream checks the bytes itself first.
    static std::shared_ptr<const ClipData> FromVorbis(std::vector<unsigned char> encoded, int sampleRate,
                                                      int channels, std::int64_t frames,
                                                      std::size_t decoderBytes = 0);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::int64_t frames() const { return frames_; }
    double seconds() const { return static_cast<double>(frames_) / sampleRate_; }
    bool streamed() const { return !encoded_.empty(); }

    // Decoded clips: the samples, interleaved. Empty for a streamed clip.
    const std::vector<float>& samples() const { return samples_; }
    // Streamed clips: the Ogg Vorbis file's bytes.
    const std::vector<unsigned char>& encoded() const { return encoded_; }
    std::size_t decoderBytes() const { return decoderBytes_; }

    std::unique_ptr<ClipReader> OpenReader() const;

    ClipData(int sampleRate, int channels, std::int64_t frames, std::vector<float> samples,
             std::vector<unsigned char> encoded);

private:
    static bool ValidFormat(int sampleRate, int channels);

    int sampleRate_;
    int channels_;
    std::int64_t frames_;
    std::vector<float> samples_;
    std::vector<unsigned char> encoded_;
    std::size_t decoderBytes_ = 0;
};

}  // namespace ew
