#include "engine/audio/ClipFile.h"

#include <cstring>
#include <fstream>

#include "engine/audio/VorbisStream.h"
#include "engine/audio/WavFile.h"

namespace ew {

namespace {

ClipLoadResult Failure(const std::string& name, const std::string& problem) {
    ClipLoadResult result;
    result.error = name + ": " + problem;
    return result;
}

}  // namespace

ClipLoadResult ClipFile::Load(const std::string& path, ClipLoad mode) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Failure(path, "cannot be opened");
    const std::streamoff size = in.tellg();
    if (size < 0) return Failure(path, "cannot be read");
    if (static_cast<std::size_t>(size) > kMaxFileBytes) return Failure(path, "is too big for a sound");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        return Failure(path, "cannot be read");
    return Parse(std::move(bytes), mode, path);
}

ClipLoadResult ClipFile::Parse(std::vector<unsigned char> bytes, ClipLoad mode, const std::string& name) {
    if (bytes.empty()) return Failure(name, "is empty");
    std::string problem;
    ClipLoadResult result;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        WavFile::Sound sound;
        if (!WavFile::Decode(bytes.data(), bytes.size(), sound, problem)) return Failure(name, problem);
        if (sound.samples.empty()) return Failure(name, "holds no sound");
        result.data = ClipData::FromSamples(sound.sampleRate, sound.channels, std::move(sound.samples));
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        VorbisStream::Info info;
        if (mode == ClipLoad::Stream) {
            if (!VorbisStream::Probe(bytes.data(), bytes.size(), info, problem))
                return Failure(name, problem);
            result.data = ClipData::FromVorbis(std::move(bytes), info.sampleRate, info.channels, info.frames);
        } else {
            std::vector<float> samples;
            if (!VorbisStream::DecodeAll(bytes.data(), bytes.size(), info, samples, problem))
                return Failure(name, problem);
            result.data = ClipData::FromSamples(info.sampleRate, info.channels, std::move(samples));
        }
    } else {
        return Failure(name, "is neither a WAV nor an Ogg Vorbis file");
    }
    if (!result.data) return Failure(name, "has a sound format that cannot play");
    return result;
}

}  // namespace ew
