#pragma once
// WavFile: reads RIFF WAVE sound held in memory: 8, 16, 24 and 32-bit
// integer PCM and 32-bit float, mono or stereo (also in the extensible
// format), into float samples in -1..1. Chunks it does not know are skipped.
//
//   ew::WavFile::Sound sound;
//   std::string error;
//   if (!ew::WavFile::Decode(bytes.data(), bytes.size(), sound, error)) ...   // error names the problem
//
// Bad input: a file that is not RIFF WAVE, lacks its "fmt " or "data" chunk,
// has a chunk running past its end, another encoding (compressed WAV), more
// than two channels or a rate outside 8 000..192 000 Hz gives false and an
// error text without the file name (the caller adds it). A data chunk that
// is longer than the file (a recording cut off before its header was
// finished) is read as far as the file goes.

#include <cstddef>
#include <string>
#include <vector>

namespace ew {

class WavFile {
public:
    struct Sound {
        int sampleRate = 0;
        int channels = 0;
        std::vector<float> samples;  // interleaved
    };

    static bool Decode(const unsigned char* bytes, std::size_t size, Sound& sound, std::string& error);
};

}  // namespace ew
