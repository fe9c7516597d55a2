#pragma once
// AudioSystem: the world's sound. It owns the Mixer and the link to the
// sound device, and runs at the frame's audio point (EndFrame, after the
// frame's destroys, so a source destroyed this frame is silent in this
// frame's mix): it hands the frame's changes of every playing AudioSource
// (volume, loop) and of the listener to the mixer, starts sources whose clip
// has arrived, and lets a device clocked by the frames take its sound.
//
//   auto& audio = world.System<ew::AudioSystem>();
//   audio.SetDevice(device.get());   // SDL, Web Audio or headless (engine/platform); not owned
//
// Threads: the mixer is guarded by one mutex. The game thread holds it only
// to start, stop or change voices (readers are made before it is taken, and
// ended ones destroyed after it is let go); the device's pull holds it while
// it renders one block. With no device the sound still advances with the
// frame clock (exactly frame time x rate frames a frame, mixed and dropped),
// so sounds end on time and nothing depends on a sound card.
//
// SetDevice with a device of another rate makes a new mixer at that rate
// (voices playing then are dropped: do it before sounds start).

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipData.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SamplePacer.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace ew {

class AudioListener;
class AudioSource;
class World;

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    int Order() const override { return SystemOrder::Audio; }
    void EndFrame(World& world) override;
    void Shutdown(World& world) override;

    void SetDevice(AudioDevice* device);
    AudioDevice* device() const { return device_; }
    int sampleRate() const;

    // What a device's pull does: renders the next frames of the mix.
    void Mix(float* stereo, int frames);

    // Read-outs (any thread).
    int playingVoices() const;
    float outputPeak() const;
    float outputRms() const;
    std::int64_t framesMixed() const;

    // For AudioSource and AudioListener.
    VoiceId Start(std::shared_ptr<const ClipData> clip, float gain, bool loop);
    void Stop(VoiceId voice);
    bool IsPlaying(VoiceId voice) const;
    double Position(VoiceId voice) const;
    void Track(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

private:
    float ListenerVolume() const;

    mutable std::mutex lock_;
    std::unique_ptr<Mixer> mixer_;
    AudioDevice* device_ = nullptr;
    SamplePacer pacer_;
    std::vector<float> scratch_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    std::vector<std::unique_ptr<ClipReader>> finished_;
    std::int64_t framesMixed_ = 0;
};

}  // namespace ew
