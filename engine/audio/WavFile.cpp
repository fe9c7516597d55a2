/*
 * Turns a WAV file held in memory into interleaved floats in a single call. The chunk walk notes
 * the format fields and where the sound bytes lie, then stops at the "data" chunk, so the "fmt "
 * chunk has to come before it. The encoding, channels, rate and block size are checked after the
 * walk, and `sound` is written only once they all pass, so a refused file leaves it as it was.
 */
#include "engine/audio/WavFile.h"

#include <cstdint>
#include <cstring>

#include "engine/audio/ClipData.h"

namespace ew {

namespace {

std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

float Sample(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        const std::uint32_t raw = U32(p);
        std::memcpy(&f, &raw, sizeof f);
        // A damaged file may hold NaN or huge values; keep them audible but bounded.
        if (!(f == f)) return 0.0f;
        // Infinity passes the NaN test above and ends here as 4, as 10.0 does; 1.5 stays 1.5.
        return f > 4.0f ? 4.0f : (f < -4.0f ? -4.0f : f);
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            // The signed cast brings back the sign: bytes 00 80 read as 0x8000, which becomes
            // -32768 and gives -1.
            return static_cast<std::int16_t>(U16(p)) / 32768.0f;
        case 24: {
            const std::int32_t v = static_cast<std::int32_t>(U32(p) << 8) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(U32(p))) / 2147483648.0);
    }
}

}  // namespace

bool WavFile::Decode(const unsigned char* bytes, std::size_t size, Sound& sound, std::string& error) {
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    // Eight bytes must remain for a chunk's name and length, so `body` never passes `size` and
    // `room` cannot wrap below zero. A shorter tail is ignored.
    while (at + 8 <= size) {
        const unsigned char* chunk = bytes + at;
        const std::size_t length = U32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t room = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > room) {
                error = "a broken \"fmt \" chunk";
                return false;
            }
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            blockAlign = U16(chunk + 20);
            bits = U16(chunk + 22);
            // The extensible format keeps its real encoding 24 bytes into the body, so 26 bytes
            // must be there to read it. A shorter body keeps 0xFFFE and is refused below.
            if (format == kExtensible && length >= 26) format = U16(chunk + 8 + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes + body;
            dataSize = length > room ? room : length;
            break;
        } else if (length > room) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        // Chunks are padded to an even length.
        at = body + length + (length & 1);
    }
    if (!haveFormat) {
        error = "no \"fmt \" chunk";
        return false;
    }
    if (!data) {
        error = "no \"data\" chunk";
        return false;
    }
    const bool isFloat = format == kFloat;
    if (!(format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) &&
        !(isFloat && bits == 32)) {
        error = "an encoding other than 8, 16, 24 or 32-bit PCM or 32-bit float (format " +
                std::to_string(format) + ", " + std::to_string(bits) + " bits)";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels; only mono and stereo sounds play";
        return false;
    }
    if (rate < static_cast<std::uint32_t>(ClipData::kMinRate) ||
        rate > static_cast<std::uint32_t>(ClipData::kMaxRate)) {
        error = "a sample rate of " + std::to_string(rate) + " Hz (8000 to 192000 play)";
        return false;
    }
    const std::size_t bytesPerSample = bits / 8u;
    // 16-bit stereo must give 2 * 2 = 4. This match also rules out a zero `blockAlign` before the
    // division below.
    if (blockAlign != bytesPerSample * channels) {
        error = "a block size that does not match its channels and bits";
        return false;
    }
    // A partial last frame is dropped: 10 bytes of 16-bit stereo make 2 frames. An empty data
    // chunk gives no samples and still succeeds.
    const std::size_t frames = dataSize / blockAlign;
    sound.sampleRate = static_cast<int>(rate);
    sound.channels = channels;
    sound.samples.resize(frames * channels);
    for (std::size_t i = 0; i < frames * channels; ++i)
        sound.samples[i] = Sample(data + i * bytesPerSample, bits, isFloat);
    return true;
}

}  // namespace ew
