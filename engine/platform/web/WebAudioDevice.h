#pragma once
// WebAudioDevice: the browser's sound, fed by our mixer. It makes an
// AudioContext at 48 kHz (or the rate the browser insists on) with a
// ScriptProcessor node whose callback, on the page's main thread between
// frames, pulls each 2048-frame block straight from the mixer, and an
// analyser behind it that the page's read-out measures. Browsers start a
// context suspended; the first touchend, click, mouse button or key resumes
// it (a touchstart does not count as a gesture, so it is not used).
//
//   std::unique_ptr<ew::WebAudioDevice> sound = ew::WebAudioDevice::Open();
//   if (sound) world.System<ew::AudioSystem>().SetDevice(sound.get());
//   ew::WebAudioDevice::State();        // "suspended", then "running"
//   ew::WebAudioDevice::OutputLevel();  // RMS of what the page plays now
//
// No Web Audio (an old browser, or it refuses a context): Open logs one line
// and returns nullptr; the game goes on silently. Browser builds only.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace ew {

class WebAudioDevice final : public AudioDevice {
public:
    static constexpr int kBlockFrames = 2048;

    static std::unique_ptr<WebAudioDevice> Open();
    ~WebAudioDevice() override;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    int sampleRate() const override { return rate_; }
    void Attach(Pull pull) override { pull_ = std::move(pull); }

    // For the page's callback: the next `frames` frames, left then right.
    const float* Render(int frames);

    static std::string State();
    static double OutputLevel();
    static WebAudioDevice* Current();

private:
    explicit WebAudioDevice(int rate);

    int rate_;
    Pull pull_;
    std::vector<float> interleaved_;
    std::vector<float> planar_;
};

}  // namespace ew
