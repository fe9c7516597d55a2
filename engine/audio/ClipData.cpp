/*
 * Builds clips in one of two forms and opens readers on them. The factories check the format and
 * give nullptr on bad input, and whichever buffer they fill decides the kind of reader OpenReader
 * makes. OpenReader uses shared_from_this, so a clip must be owned by a shared_ptr, as the
 * factories arrange.
 */
#include "engine/audio/ClipData.h"

#include "engine/audio/SampleReader.h"
#include "engine/audio/VorbisStream.h"

namespace ew {

ClipData::ClipData(int sampleRate, int channels, std::int64_t frames, std::vector<float> samples,
                   std::vector<unsigned char> encoded)
    : sampleRate_(sampleRate),
      channels_(channels),
      frames_(frames),
      samples_(std::move(samples)),
      encoded_(std::move(encoded)) {}

// The mixer sizes its resampling buffer for kMaxRate, so a faster clip would overrun it.
bool ClipData::ValidFormat(int sampleRate, int channels) {
    return sampleRate >= kMinRate && sampleRate <= kMaxRate && (channels == 1 || channels == 2);
}

std::shared_ptr<const ClipData> ClipData::FromSamples(int sampleRate, int channels,
                                                      std::vector<float> interleaved) {
    // The format is tested first because zero channels would make the remainder divide by zero.
    // Seven stereo floats are refused; eight make 4 frames. An empty vector passes as a clip of 0
    // frames, which Mixer::Play turns down.
    if (!ValidFormat(sampleRate, channels) || interleaved.size() % static_cast<std::size_t>(channels) != 0)
        return nullptr;
    const auto frames = static_cast<std::int64_t>(interleaved.size() / static_cast<std::size_t>(channels));
    return std::make_shared<const ClipData>(sampleRate, channels, frames, std::move(interleaved),
                                            std::vector<unsigned char>{});
}

std::shared_ptr<const ClipData> ClipData::FromVorbis(std::vector<unsigned char> encoded, int sampleRate,
                                                     int channels, std::int64_t frames,
                                                     std::size_t decoderBytes) {
    // Empty bytes are refused because streamed() tells the two forms apart by encoded_ being
    // non-empty.
    if (!ValidFormat(sampleRate, channels) || encoded.empty() || frames < 0) return nullptr;
    auto data =
        std::make_shared<ClipData>(sampleRate, channels, frames, std::vector<float>{}, std::move(encoded));
    data->decoderBytes_ = decoderBytes;
    return data;
}

std::unique_ptr<ClipReader> ClipData::OpenReader() const {
    if (streamed()) {
        auto stream = std::make_unique<VorbisStream>(shared_from_this());
        if (!stream->ok()) return nullptr;
        return stream;
    }
    return std::make_unique<SampleReader>(shared_from_this());
}

}  // namespace ew
