#include "engine/audio/VorbisStream.h"

#include <algorithm>
#include <climits>

#include "engine/audio/OggPages.h"
#include "engine/audio/VorbisHeaders.h"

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
// The most memory one decoder gets. The game's clips need about 100 KiB to
// 250 KiB; only a damaged or hostile setup header asks for more.
constexpr std::size_t kMaxDecoderBytes = std::size_t{16} << 20;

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

std::size_t RoundUp(std::size_t n, std::size_t step) {
    return (n + step - 1) / step * step;
}

// Our own checks of the pages and the headers, before the decoder reads a byte.
bool CheckFile(const unsigned char* bytes, std::size_t size, VorbisHeaders::Layout& layout,
               std::string& error) {
    if (!bytes || size == 0) {
        error = "the file is empty";
        return false;
    }
    if (size > static_cast<std::size_t>(INT_MAX)) {
        error = "the file is too big";
        return false;
    }
    OggPages::Summary pages;
    error = OggPages::Check(bytes, size, VorbisHeaders::kPackets, pages);
    if (error.empty()) error = VorbisHeaders::Check(pages, layout);
    return error.empty();
}

// A first guess at the decoder's memory from the headers: its own state, the
// comments, the buffers and tables for both block sizes and every channel,
// and the codebooks, which grow with the setup header (the game's expand
// about 40 times).
std::size_t FirstGuess(const VorbisHeaders::Layout& layout) {
    const auto channels = static_cast<std::size_t>(layout.channels);
    const auto longBlock = static_cast<std::size_t>(layout.longBlock);
    const auto shortBlock = static_cast<std::size_t>(layout.shortBlock);
    const std::size_t perChannel = longBlock * 6 + 1024;
    const std::size_t tables = (longBlock + shortBlock) * 8;
    const std::size_t guess = sizeof(stb_vorbis) + layout.commentMemory + channels * perChannel + tables +
                              longBlock * 2 + layout.setupBytes * 64 + 4096;
    return std::min(RoundUp(guess, 4096), kMaxDecoderBytes);
}

// What the decoder used, from its own count: what it set up, plus the larger
// of the scratch space it needs while decoding and while setting up.
std::size_t MemoryUsed(stb_vorbis* decoder) {
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    // The three counts are unsigned in the decoder's header.
    const std::size_t scratch =
        std::max<std::size_t>(info.temp_memory_required, info.setup_temp_memory_required);
    return RoundUp(std::size_t{info.setup_memory_required} + scratch + 1024, 8);
}

}  // namespace

// A decoder in memory of its own: stb_vorbis then frees nothing itself, so
// no fault in its clean-up can free what it never allocated. It starts from
// `bytes` (a guess, or what an earlier open measured) and doubles while the
// decoder runs short, up to the limit.
struct VorbisStream::Decoder {
    stb_vorbis* vorbis = nullptr;
    std::unique_ptr<char[]> memory;
    std::size_t capacity = 0;

    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() {
        if (vorbis) stb_vorbis_close(vorbis);
    }

    bool Open(const unsigned char* bytes, std::size_t size, std::size_t startBytes, std::string& error) {
        for (capacity = std::min(RoundUp(std::max<std::size_t>(startBytes, 4096), 8), kMaxDecoderBytes);;
             capacity = std::min(capacity * 2, kMaxDecoderBytes)) {
            // Zeroed, so whatever the decoder's clean-up reads of a half-made
            // setup reads as nothing.
            memory = std::make_unique<char[]>(capacity);
            const stb_vorbis_alloc alloc{memory.get(), static_cast<int>(capacity)};
            int code = 0;
            vorbis = stb_vorbis_open_memory(bytes, static_cast<int>(size), &code, &alloc);
            if (vorbis) return true;
            memory.reset();
            if (code != VORBIS_outofmem) {
                error = VorbisError(code);
                return false;
            }
            if (capacity >= kMaxDecoderBytes) {
                error = "its setup header asks the decoder for more than 16 MiB";
                return false;
            }
        }
    }
};

namespace {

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
    VorbisHeaders::Layout layout;
    if (!CheckFile(bytes, size, layout, error)) return false;
    Decoder decoder;
    if (!decoder.Open(bytes, size, FirstGuess(layout), error)) return false;
    if (!ReadInfo(decoder.vorbis, info, error)) return false;
    if (info.frames <= 0) {
        error = "no sound in the stream";
        return false;
    }
    info.decoderBytes = std::min(MemoryUsed(decoder.vorbis), decoder.capacity);
    return true;
}

bool VorbisStream::DecodeAll(const unsigned char* bytes, std::size_t size, Info& info,
                             std::vector<float>& samples, std::string& error) {
    VorbisHeaders::Layout layout;
    if (!CheckFile(bytes, size, layout, error)) return false;
    Decoder decoder;
    if (!decoder.Open(bytes, size, FirstGuess(layout), error)) return false;
    if (!ReadInfo(decoder.vorbis, info, error)) return false;
    info.decoderBytes = std::min(MemoryUsed(decoder.vorbis), decoder.capacity);
    samples.clear();
    // The header's length is a promise, not a limit: read until the stream ends.
    samples.reserve(static_cast<std::size_t>(info.frames * info.channels));
    constexpr int kChunk = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(kChunk * info.channels));
    const std::int64_t limit = kMaxSeconds * info.sampleRate;
    std::int64_t total = 0;
    for (;;) {
        const int got = stb_vorbis_get_samples_float_interleaved(decoder.vorbis, info.channels, chunk.data(),
                                                                 kChunk * info.channels);
        if (got <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
        total += got;
        if (total > limit) break;
    }
    info.frames = total;
    if (total == 0) {
        error = "no sound in the stream";
        return false;
    }
    return true;
}

VorbisStream::VorbisStream(std::shared_ptr<const ClipData> data) : data_(std::move(data)) {
    if (!data_) return;
    const std::vector<unsigned char>& bytes = data_->encoded();
    std::string error;
    // Bytes Probe accepted come with the memory it measured; others are
    // checked here first.
    std::size_t startBytes = data_->decoderBytes();
    if (startBytes == 0) {
        VorbisHeaders::Layout layout;
        if (!CheckFile(bytes.data(), bytes.size(), layout, error)) return;
        startBytes = FirstGuess(layout);
    }
    auto decoder = std::make_unique<Decoder>();
    if (!decoder->Open(bytes.data(), bytes.size(), startBytes, error)) return;
    decoder_ = std::move(decoder);
    if (data_->channels() == 1) mono_.resize(1024);
}

VorbisStream::~VorbisStream() = default;

std::size_t VorbisStream::decoderBytes() const {
    return decoder_ ? decoder_->capacity : 0;
}

int VorbisStream::Read(float* stereo, int frames) {
    if (!decoder_ || frames <= 0) return 0;
    stb_vorbis* vorbis = decoder_->vorbis;
    if (data_->channels() == 2) {
        int done = 0;
        while (done < frames) {
            const int got =
                stb_vorbis_get_samples_float_interleaved(vorbis, 2, stereo + 2 * done, 2 * (frames - done));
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
        const int got = stb_vorbis_get_samples_float_interleaved(vorbis, 1, mono_.data(), want);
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
    if (decoder_) stb_vorbis_seek_start(decoder_->vorbis);
}

}  // namespace ew
