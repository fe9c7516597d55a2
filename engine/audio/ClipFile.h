#pragma once
// ClipFile: turns a sound file (WAV or Ogg Vorbis, told apart by their first
// bytes, whatever the name says) into ClipData. Decode reads the whole sound
// into samples; Stream keeps an Ogg Vorbis file encoded, to be decoded as it
// plays (music). WAV is always decoded: it is samples already.
//
//   ew::ClipLoadResult r = ew::ClipFile::Load("assets/audio/music/music-1.ogg", ew::ClipLoad::Stream);
//   if (!r) ew::Log::Error(r.error);        // "path: problem"
//
// Bad input: a missing, unreadable, empty, damaged or unknown file, or one
// with more than two channels or an odd rate, gives no data and an error
// that names the file (Parse: names it as `name`).

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/ClipData.h"

namespace ew {

enum class ClipLoad { Decode, Stream };

struct ClipLoadResult {
    std::shared_ptr<const ClipData> data;
    std::string error;
    explicit operator bool() const { return data != nullptr; }
};

class ClipFile {
public:
    // Files larger than this are refused before they are read.
    static constexpr std::size_t kMaxFileBytes = 256u << 20;

    static ClipLoadResult Load(const std::string& path, ClipLoad mode);
    static ClipLoadResult Parse(std::vector<unsigned char> bytes, ClipLoad mode, const std::string& name);
};

}  // namespace ew
