#pragma once
// AudioDevice: where the mixed sound goes. The backends live in
// engine/platform: SDL audio on the desktop (its own thread pulls blocks),
// Web Audio in the browser (the page's audio callback pulls them) and the
// headless device (it pulls exactly one frame's worth at each frame's audio
// point, and can write it to a WAV file). AudioSystem::SetDevice hands the
// device its pull function, which mixes on demand and is safe to call from
// the device's thread.
//
//   class MyDevice : public ew::AudioDevice {
//       int sampleRate() const override { return 48000; }
//       void Attach(Pull pull) override { pull_ = std::move(pull); }   // under the device's own lock
//   };
//
// After Attach returns, the previous pull is never called again (a backend
// with a thread makes sure of that), so the system can go away safely.

#include <functional>

namespace ew {

class AudioDevice {
public:
    using Pull = std::function<void(float* stereo, int frames)>;

    virtual ~AudioDevice() = default;
    virtual int sampleRate() const = 0;
    // From now on the device takes its sound from `pull`; an empty one stops it.
    virtual void Attach(Pull pull) = 0;
    // Called once per frame at the audio point with the frame's real length;
    // devices clocked by the frames pull that frame's sound here.
    virtual void Frame(double /*seconds*/) {}
};

}  // namespace ew
