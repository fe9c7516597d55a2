/*
 * Writes a float WAV file in one pass and then goes back to complete its header. Open puts down a
 * header for zero frames, each Write appends samples and adds to the frame count, and Close writes
 * the same header again with the final sizes. A failed write is only remembered at the time; Close
 * reports it.
 */
#include "engine/audio/WavWriter.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace ew {

namespace {

// Shifts put the low byte first on any machine: 850 (0x352) becomes 52 03 00 00.
void Put32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}
void Put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// RIFF, a float "fmt " chunk (with its empty extension) and "fact", then "data".
constexpr long kHeaderBytes = 58;
}  // namespace

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::string& path, int sampleRate, int channels) {
    // A file still open from an earlier Open is finished first, before its path and counts are
    // replaced.
    Close();
    path_ = path;
    error_.clear();
    failed_ = false;
    frames_ = 0;
    sampleRate_ = sampleRate;
    channels_ = channels;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error_ = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    if (!WriteHeader()) {
        std::fclose(file_);
        file_ = nullptr;
        error_ = path + ": cannot be written";
        return false;
    }
    return true;
}

bool WavWriter::WriteHeader() {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames_ * channels_ * 4);
    unsigned char h[kHeaderBytes];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own 8-byte start: 100 stereo frames hold 800 data bytes, so
    // this is 50 + 800 = 850.
    Put32(h + 4, static_cast<std::uint32_t>(kHeaderBytes - 8) + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 18);
    Put16(h + 20, 3);  // IEEE float
    Put16(h + 22, static_cast<std::uint16_t>(channels_));
    Put32(h + 24, static_cast<std::uint32_t>(sampleRate_));
    Put32(h + 28, static_cast<std::uint32_t>(sampleRate_ * channels_ * 4));
    Put16(h + 32, static_cast<std::uint16_t>(channels_ * 4));
    Put16(h + 34, 32);
    Put16(h + 36, 0);
    std::memcpy(h + 38, "fact", 4);
    Put32(h + 42, 4);
    Put32(h + 46, static_cast<std::uint32_t>(frames_));
    std::memcpy(h + 50, "data", 4);
    Put32(h + 54, dataBytes);
    // The seek lets both Open and Close use this; after Open's call the position is right behind
    // the header, where the samples go.
    return std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
}

void WavWriter::Write(const float* samples, int frames) {
    if (!file_ || frames <= 0) return;
    // Little-endian floats, whatever the machine.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(frames * channels_) * 4);
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames * channels_); ++i) {
        std::uint32_t raw;
        std::memcpy(&raw, samples + i, 4);
        Put32(bytes.data() + 4 * i, raw);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    frames_ += frames;
}

bool WavWriter::Close() {
    // With no file open the last outcome stands, so a second call after a failed close still gives
    // false.
    if (!file_) return !failed_;
    bool ok = !failed_ && WriteHeader();
    // fclose comes first in the condition so that the file is closed even after a failure. Its own
    // result counts too, since buffered bytes may reach the disk only here.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok && error_.empty()) error_ = path_ + ": the disk did not take all of the sound";
    failed_ = !ok;
    return ok;
}

}  // namespace ew
