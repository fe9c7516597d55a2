// Fuzz target: a sound file (WAV or Ogg Vorbis, ClipFile). Decoded whole as
// effects are, then opened as a stream as music is and read a little, as
// the mixer would. Each input is tried as it is and again with its pages'
// checksums repaired, so mutations reach the Vorbis headers and the decoder
// instead of stopping at the first checksum.
#include <vector>

#include "engine/audio/ClipFile.h"
#include "engine/audio/ClipReader.h"
#include "engine/audio/OggCrc.h"
#include "fuzz/FuzzSupport.h"

namespace {

void LoadAndPlay(const std::vector<unsigned char>& bytes) {
    const ew::ClipLoadResult whole = ew::ClipFile::Parse(bytes, ew::ClipLoad::Decode, "fuzz.ogg");
    FUZZ_CHECK(whole || whole.error.rfind("fuzz.ogg: ", 0) == 0);
    const ew::ClipLoadResult streamed = ew::ClipFile::Parse(bytes, ew::ClipLoad::Stream, "fuzz.ogg");
    if (!streamed) return;
    if (std::unique_ptr<ew::ClipReader> reader = streamed.data->OpenReader()) {
        float block[2 * 256];
        for (int i = 0; i < 16; ++i) {
            const int got = reader->Read(block, 256);
            FUZZ_CHECK(got >= 0 && got <= 256);
            if (got < 256) break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    std::vector<unsigned char> bytes(data, data + size);
    LoadAndPlay(bytes);
    const std::vector<unsigned char> original = bytes;
    ew::OggCrc::RepairPages(bytes);
    if (bytes != original) LoadAndPlay(bytes);
    return 0;
}
