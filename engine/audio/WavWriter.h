#pragma once
// WavWriter: writes sound to a WAV file as it is made: 32-bit float samples
// at the given rate and channel count. The header's sizes are filled in by
// Close (and by the destructor), so an unfinished file still plays as far as
// it got in most players and in WavFile.
//
//   ew::WavWriter out;
//   if (!out.Open("run.wav", 48000, 2)) ... error() names the file and the problem
//   out.Write(stereo, frames);
//   out.Close();                 // false if the disk refused part of it
//
// Bad input: a path that cannot be written gives false from Open (logged
// nothing: the caller reports error()); Write before Open does nothing.

#include <cstdint>
#include <cstdio>
#include <string>

namespace ew {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, int sampleRate, int channels);
    void Write(const float* samples, int frames);
    bool Close();

    bool isOpen() const { return file_ != nullptr; }
    std::int64_t frames() const { return frames_; }
    const std::string& error() const { return error_; }

private:
    bool WriteHeader();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace ew
