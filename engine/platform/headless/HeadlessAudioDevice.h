#pragma once
// HeadlessAudioDevice: the sound device of tests, tools and the game's
// --headless mode. It has no sound card and no thread: at each frame's audio
// point it takes exactly that frame's sound from the mixer (frame time x
// 48 000 frames, counted without drift: 800 a frame at 60 frames a second),
// so a run sounds the same every time, and it can write what it took to a
// WAV file (32-bit float stereo).
//
//   ew::HeadlessAudioDevice device;
//   if (!device.RecordTo("out/run.wav")) ... device.error()
//   world.System<ew::AudioSystem>().SetDevice(&device);
//   ... frames ...
//   world.System<ew::AudioSystem>().SetDevice(nullptr);
//   if (!device.Finish()) ... device.error()      // the WAV file is complete
//
// Bad input: a path that cannot be written makes RecordTo false (error()
// names it) and the device runs on without a file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SamplePacer.h"
#include "engine/audio/WavWriter.h"

namespace ew {

class HeadlessAudioDevice final : public AudioDevice {
public:
    explicit HeadlessAudioDevice(int sampleRate = 48000);

    bool RecordTo(const std::string& path);
    bool Finish();
    const std::string& error() const { return error_; }
    std::int64_t frames() const { return frames_; }

    int sampleRate() const override { return rate_; }
    void Attach(Pull pull) override { pull_ = std::move(pull); }
    void Frame(double seconds) override;

private:
    int rate_;
    Pull pull_;
    SamplePacer pacer_;
    std::vector<float> buffer_;
    WavWriter wav_;
    std::string error_;
    std::int64_t frames_ = 0;
};

}  // namespace ew
