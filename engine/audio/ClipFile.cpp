/*
 * Turns a file or a block of bytes into a clip, or into an error that starts with its name. Load
 * only fetches the bytes and hands them to Parse, which picks the decoder and can equally serve
 * bytes already in memory. Each failure leaves the data null, which is what makes the result test
 * false.
 */
#include "engine/audio/ClipFile.h"

#include <cstring>
#include <fstream>

#include "engine/audio/VorbisStream.h"
#include "engine/audio/WavFile.h"
#include "engine/core/TextFile.h"

namespace ew {

namespace {

ClipLoadResult Failure(const std::string& name, const std::string& problem) {
    ClipLoadResult result;
    result.error = name + ": " + problem;
    return result;
}

}  // namespace

ClipLoadResult ClipFile::Load(const std::string& path, ClipLoad mode) {
    // TextFile refuses a folder, a device and a file over the limit before
    // reading anything.
    std::string read;
    // An empty string from Read means success. The comparison depends on TextFile's exact wording;
    // any other text is passed on as it is.
    if (const std::string problem = TextFile::Read(path, kMaxFileBytes, read); !problem.empty())
        return Failure(path, problem == "no such file" ? "cannot be opened" : problem);
    // The file is in memory twice at this point, up to kMaxFileBytes each time.
    std::vector<unsigned char> bytes(read.begin(), read.end());
    read = std::string();
    return Parse(std::move(bytes), mode, path);
}

ClipLoadResult ClipFile::Parse(std::vector<unsigned char> bytes, ClipLoad mode, const std::string& name) {
    if (bytes.empty()) return Failure(name, "is empty");
    std::string problem;
    ClipLoadResult result;
    // The size test keeps memcmp inside the buffer; a file under four bytes falls through to the
    // unknown-format error.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        WavFile::Sound sound;
        if (!WavFile::Decode(bytes.data(), bytes.size(), sound, problem)) return Failure(name, problem);
        // Needs its own check, since FromSamples accepts an empty vector.
        if (sound.samples.empty()) return Failure(name, "holds no sound");
        result.data = ClipData::FromSamples(sound.sampleRate, sound.channels, std::move(sound.samples));
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        VorbisStream::Info info;
        if (mode == ClipLoad::Stream) {
            if (!VorbisStream::Probe(bytes.data(), bytes.size(), info, problem))
                return Failure(name, problem);
            // Probe has to run before this, because the bytes are moved into the clip here rather
            // than copied.
            result.data = ClipData::FromVorbis(std::move(bytes), info.sampleRate, info.channels, info.frames,
                                               info.decoderBytes);
        } else {
            std::vector<float> samples;
            if (!VorbisStream::DecodeAll(bytes.data(), bytes.size(), info, samples, problem))
                return Failure(name, problem);
            result.data = ClipData::FromSamples(info.sampleRate, info.channels, std::move(samples));
        }
    } else {
        return Failure(name, "is neither a WAV nor an Ogg Vorbis file");
    }
    // Catches what the ClipData factories refuse, such as a rate of 4 000 Hz that a decoder let
    // through.
    if (!result.data) return Failure(name, "has a sound format that cannot play");
    return result;
}

}  // namespace ew
