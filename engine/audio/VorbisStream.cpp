#include "engine/audio/VorbisStream.h"

#include <algorithm>
#include <climits>

// The decoder is compiled here, once, reading from memory only (the files are
// read by ClipFile, so the decoder needs no stdio) and giving floats only.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_INTEGER_CONVERSION
#pragma GCC diagnostic push
#ifdef __clang__
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#endif
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace ew {

namespace {

// The longest clip we take: an hour, far beyond any track, so a damaged
// header cannot ask for gigabytes.
constexpr std::int64_t kMaxSeconds = 3600;

const char* VorbisError(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_unexpected_eof:
            return "the file is cut short";
        case VORBIS_missing_capture_pattern:
        case VORBIS_invalid_first_page:
            return "not an Ogg file";
        case VORBIS_invalid_setup:
        case VORBIS_invalid_stream:
        case VORBIS_invalid_stream_structure_version:
        case VORBIS_continued_packet_flag_invalid:
        case VORBIS_incorrect_stream_serial_number:
        case VORBIS_bad_packet_type:
        case VORBIS_cant_find_last_page:
        case VORBIS_seek_failed:
            return "a damaged Vorbis stream";
        case VORBIS_feature_not_supported:
            return "a Vorbis feature this decoder does not have";
        default:
            return "not a Vorbis stream";
    }
}

stb_vorbis* Open(const unsigned char* bytes, std::size_t size, std::string& error) {
    if (!bytes || size == 0) {
        error = "the file is empty";
        return nullptr;
    }
    if (size > static_cast<std::size_t>(INT_MAX)) {
        error = "the file is too big";
        return nullptr;
    }
    int code = 0;
    stb_vorbis* decoder = stb_vorbis_open_memory(bytes, static_cast<int>(size), &code, nullptr);
    if (!decoder) error = VorbisError(code);
    return decoder;
}

bool ReadInfo(stb_vorbis* decoder, VorbisStream::Info& info, std::string& error) {
    const stb_vorbis_info raw = stb_vorbis_get_info(decoder);
    info.sampleRate = static_cast<int>(raw.sample_rate);
    info.channels = raw.channels;
    info.frames = static_cast<std::int64_t>(stb_vorbis_stream_length_in_samples(decoder));
    if (info.channels < 1 || info.channels > 2) {
        error = std::to_string(info.channels) + " channels; only mono and stereo sounds play";
        return false;
    }
    if (info.sampleRate < ClipData::kMinRate || info.sampleRate > ClipData::kMaxRate) {
        error = "a sample rate of " + std::to_string(info.sampleRate) + " Hz (8000 to 192000 play)";
        return false;
    }
    if (info.frames > kMaxSeconds * info.sampleRate) {
        error = "longer than an hour";
        return false;
    }
    return true;
}

}  // namespace

bool VorbisStream::Probe(const unsigned char* bytes, std::size_t size, Info& info, std::string& error) {
    stb_vorbis* decoder = Open(bytes, size, error);
    if (!decoder) return false;
    const bool ok = ReadInfo(decoder, info, error);
    if (ok && info.frames <= 0) {
        error = "no sound in the stream";
        stb_vorbis_close(decoder);
        return false;
    }
    stb_vorbis_close(decoder);
    return ok;
}

bool VorbisStream::DecodeAll(const unsigned char* bytes, std::size_t size, Info& info,
                             std::vector<float>& samples, std::string& error) {
    stb_vorbis* decoder = Open(bytes, size, error);
    if (!decoder) return false;
    if (!ReadInfo(decoder, info, error)) {
        stb_vorbis_close(decoder);
        return false;
    }
    samples.clear();
    // The header's length is a promise, not a limit: read until the stream ends.
    samples.reserve(static_cast<std::size_t>(info.frames * info.channels));
    constexpr int kChunk = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(kChunk * info.channels));
    const std::int64_t limit = kMaxSeconds * info.sampleRate;
    std::int64_t total = 0;
    for (;;) {
        const int got = stb_vorbis_get_samples_float_interleaved(decoder, info.channels, chunk.data(),
                                                                 kChunk * info.channels);
        if (got <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
        total += got;
        if (total > limit) break;
    }
    stb_vorbis_close(decoder);
    info.frames = total;
    if (total == 0) {
        error = "no sound in the stream";
        return false;
    }
    return true;
}

VorbisStream::VorbisStream(std::shared_ptr<const ClipData> data) : data_(std::move(data)) {
    std::string error;
    if (data_) decoder_ = Open(data_->encoded().data(), data_->encoded().size(), error);
    if (decoder_ && data_->channels() == 1) mono_.resize(1024);
}

VorbisStream::~VorbisStream() {
    if (decoder_) stb_vorbis_close(decoder_);
}

int VorbisStream::Read(float* stereo, int frames) {
    if (!decoder_ || frames <= 0) return 0;
    if (data_->channels() == 2) {
        int done = 0;
        while (done < frames) {
            const int got =
                stb_vorbis_get_samples_float_interleaved(decoder_, 2, stereo + 2 * done, 2 * (frames - done));
            if (got <= 0) break;
            done += got;
        }
        return done;
    }
    // A mono file decodes into the chunk buffer made with the stream (no
    // allocation on the audio thread), then goes to both sides.
    const int chunk = static_cast<int>(mono_.size());
    int done = 0;
    while (done < frames) {
        const int want = std::min(chunk, frames - done);
        const int got = stb_vorbis_get_samples_float_interleaved(decoder_, 1, mono_.data(), want);
        if (got <= 0) break;
        for (int i = 0; i < got; ++i) {
            stereo[2 * (done + i)] = mono_[static_cast<std::size_t>(i)];
            stereo[2 * (done + i) + 1] = mono_[static_cast<std::size_t>(i)];
        }
        done += got;
    }
    return done;
}

void VorbisStream::Rewind() {
    if (decoder_) stb_vorbis_seek_start(decoder_);
}

}  // namespace ew
