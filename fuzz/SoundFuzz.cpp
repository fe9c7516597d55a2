// Fuzz target: a sound file (WAV or Ogg Vorbis, ClipFile). Decoded whole as
// effects are, then opened as a stream as music is and read a little, as
// the mixer would.
#include <vector>

#include "engine/audio/ClipFile.h"
#include "engine/audio/ClipReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ew::fuzz::QuietLog();
    const std::vector<unsigned char> bytes(data, data + size);
    const ew::ClipLoadResult whole = ew::ClipFile::Parse(bytes, ew::ClipLoad::Decode, "fuzz.ogg");
    FUZZ_CHECK(whole || whole.error.rfind("fuzz.ogg: ", 0) == 0);
    const ew::ClipLoadResult streamed = ew::ClipFile::Parse(bytes, ew::ClipLoad::Stream, "fuzz.ogg");
    if (!streamed) return 0;
    if (std::unique_ptr<ew::ClipReader> reader = streamed.data->OpenReader()) {
        float block[2 * 256];
        for (int i = 0; i < 16; ++i) {
            const int got = reader->Read(block, 256);
            FUZZ_CHECK(got >= 0 && got <= 256);
            if (got < 256) break;
        }
    }
    return 0;
}
