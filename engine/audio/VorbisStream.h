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
// Bad input: a file that is not Ogg Vorbis, is cut short or has more than two
// channels gives false and an error text (without the file name: the caller
// adds it). A stream that breaks part-way through reads as ended there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/ClipData.h"
#include "engine/audio/ClipReader.h"

struct stb_vorbis;

namespace ew {

class VorbisStream final : public ClipReader {
public:
    struct Info {
        int sampleRate = 0;
        int channels = 0;
        std::int64_t frames = 0;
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
    int Read(float* stereo, int frames) override;
    void Rewind() override;

private:
    std::shared_ptr<const ClipData> data_;
    stb_vorbis* decoder_ = nullptr;
    std::vector<float> mono_;  // a mono file's chunk, before it goes to both sides
};

}  // namespace ew
