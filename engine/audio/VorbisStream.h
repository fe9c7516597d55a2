#pragma once
// VorbisStream: Ogg Vorbis through stb_vorbis (Debian's libstb-dev, which
// also builds with emscripten). It reads a file held in memory: Probe reads
// the header (rate, channels, length), DecodeAll decodes it whole (effects,
// voices), and a VorbisStream object decodes it chunk by chunk as a
// ClipReader (music: ClipData::OpenReader makes one per playing voice).
//
//   ew::VorbisStream::Info info;
//   std::string error;
//   if (!ew::VorbisStream::Probe(bytes.data(), bytes.size(), info, error)) ...
//
// Before the decoder sees a byte, our own checks read the file: every Ogg page
// (OggPages: structure, sequence, checksums) and the three Vorbis headers
// (VorbisHeaders). The decoder then runs in memory of its own (a buffer sized
// from the headers, grown while it runs short, at most 16 MiB), so it never
// frees anything itself.
//
// Bad input: a file that fails those checks, is not Ogg Vorbis, is cut short
// or has more than two channels gives false and an error text naming the
// fault (without the file name: the caller adds it), e.g. "page 3: checksum
// mismatch". A stream that breaks part-way through reads as ended there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/ClipData.h"
#include "engine/audio/ClipReader.h"

namespace ew {

class VorbisStream final : public ClipReader {
public:
    struct Info {
        int sampleRate = 0;
        int channels = 0;
        std::int64_t frames = 0;
        // The memory a decoder of this file needs (streams opened later start there).
        std::size_t decoderBytes = 0;
    };

    static bool Probe(const unsigned char* bytes, std::size_t size, Info& info, std::string& error);
    static bool DecodeAll(const unsigned char* bytes, std::size_t size, Info& info,
                          std::vector<float>& samples, std::string& error);

    // Decodes a streamed clip's bytes; ok() is false when they cannot be opened.
    explicit VorbisStream(std::shared_ptr<const ClipData> data);
    ~VorbisStream() override;
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    bool ok() const { return decoder_ != nullptr; }
    // The memory the decoder was given (0 when it could not be opened).
    std::size_t decoderBytes() const;
    int Read(float* stereo, int frames) override;
    void Rewind() override;

private:
    std::shared_ptr<const ClipData> data_;
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
    std::vector<float> mono_;  // a mono file's chunk, before it goes to both sides
};

}  // namespace ew
