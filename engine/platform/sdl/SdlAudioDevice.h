#pragma once
// SdlAudioDevice: the desktop's sound card through SDL2 audio. SDL's audio
// thread calls back for each block (512 frames, about 11 ms, 48 kHz float
// stereo; SDL converts if the card wants something else) and the callback
// pulls the block from the mixer (AudioSystem's pull, which takes the
// mixer's lock). Attach swaps the pull under SDL's own device lock, so once
// it returns the old pull is never running.
//
//   std::unique_ptr<ew::SdlAudioDevice> sound = ew::SdlAudioDevice::Open();
//   if (sound) world.System<ew::AudioSystem>().SetDevice(sound.get());
//
// No sound device (no card, no sound server, a driver that refuses): Open
// logs ONE line and returns nullptr, and the game goes on silently. The noise
// that ALSA prints on stderr while SDL tries it is kept off the terminal.
// SDL_AUDIODRIVER=dummy gives a device that takes sound at the real rate and
// drops it (CI).

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace ew {

class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr int kRate = 48000;
    static constexpr int kBlockFrames = 512;

    static std::unique_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int sampleRate() const override { return kRate; }
    void Attach(Pull pull) override;
    const std::string& driver() const { return driver_; }

private:
    SdlAudioDevice() = default;
    static void Callback(void* self, unsigned char* stream, int bytes);

    unsigned device_ = 0;
    Pull pull_;
    std::string driver_;
};

}  // namespace ew
