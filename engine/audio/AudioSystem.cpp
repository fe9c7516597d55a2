/*
 * Each frame, EndFrame starts waiting sources, copies volumes and loop flags into the mixer, drops
 * sources that are done, then moves the sound on through the device or, without one, by mixing
 * into a scratch buffer. A device's pull enters through Mix instead. lock_ protects mixer_ and
 * framesMixed_; sources_, listeners_, device_ and pacer_ are also used without it, so they belong
 * to the game thread. The mutex is not recursive, so a method that locks must not be called while
 * it is held.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace ew {

namespace {
// Frames rendered at a time when the system itself advances the sound.
constexpr int kChunk = 1024;
}  // namespace

AudioSystem::AudioSystem(World& /*world*/)
    : mixer_(std::make_unique<Mixer>()), pacer_(Mixer::kSampleRate), scratch_(2 * kChunk) {}

// The device's callback captures this, so it is replaced by an empty one before the members are
// destroyed.
AudioSystem::~AudioSystem() {
    SetDevice(nullptr);
}

void AudioSystem::Shutdown(World& /*world*/) {
    SetDevice(nullptr);
}

void AudioSystem::SetDevice(AudioDevice* device) {
    if (device == device_) return;
    if (device_) device_->Attach({});
    device_ = device;
    if (!device_) return;
    // sampleRate() takes the lock itself, so the comparison has to come before the lock below.
    // Readers of ended voices are moved out of the old mixer first and destroyed by the next
    // EndFrame.
    if (device_->sampleRate() != sampleRate()) {
        std::lock_guard<std::mutex> hold(lock_);
        mixer_->TakeFinished(finished_);
        mixer_ = std::make_unique<Mixer>(device_->sampleRate());
        pacer_ = SamplePacer(device_->sampleRate());
    }
    // Attached last, so the first pull already finds a mixer at the device's rate.
    device_->Attach([this](float* stereo, int frames) { Mix(stereo, frames); });
}

int AudioSystem::sampleRate() const {
    std::lock_guard<std::mutex> hold(lock_);
    return mixer_->sampleRate();
}

void AudioSystem::Mix(float* stereo, int frames) {
    std::lock_guard<std::mutex> hold(lock_);
    mixer_->Render(stereo, frames);
    framesMixed_ += frames;
}

int AudioSystem::playingVoices() const {
    std::lock_guard<std::mutex> hold(lock_);
    return mixer_->playingVoices();
}
float AudioSystem::outputPeak() const {
    std::lock_guard<std::mutex> hold(lock_);
    return mixer_->lastPeak();
}
float AudioSystem::outputRms() const {
    std::lock_guard<std::mutex> hold(lock_);
    return mixer_->lastRms();
}
std::int64_t AudioSystem::framesMixed() const {
    std::lock_guard<std::mutex> hold(lock_);
    return framesMixed_;
}

// Returns 0, the id of no voice, without a clip or a reader, and also when Play refuses: an empty
// clip, or all voices busy.
VoiceId AudioSystem::Start(std::shared_ptr<const ClipData> clip, float gain, bool loop) {
    if (!clip) return 0;
    // Opening a stream parses its headers: done before the lock is taken.
    std::unique_ptr<ClipReader> reader = clip->OpenReader();
    if (!reader) return 0;
    std::lock_guard<std::mutex> hold(lock_);
    return mixer_->Play(std::move(clip), std::move(reader), gain, loop);
}

// An audible voice fades out first, so IsPlaying stays true until a later Mix has rendered the
// ramp.
void AudioSystem::Stop(VoiceId voice) {
    std::lock_guard<std::mutex> hold(lock_);
    mixer_->Stop(voice);
}

bool AudioSystem::IsPlaying(VoiceId voice) const {
    std::lock_guard<std::mutex> hold(lock_);
    return mixer_->IsPlaying(voice);
}

// Seconds within the clip: a 2 s loop that has run for 5 s gives 1. An ended voice gives 0.
double AudioSystem::Position(VoiceId voice) const {
    std::lock_guard<std::mutex> hold(lock_);
    return mixer_->Position(voice);
}

void AudioSystem::Track(AudioSource& source) {
    const Ref<AudioSource> ref(source);
    if (std::find(sources_.begin(), sources_.end(), ref) == sources_.end()) sources_.push_back(ref);
}

void AudioSystem::AddListener(AudioListener& listener) {
    const Ref<AudioListener> ref(listener);
    if (std::find(listeners_.begin(), listeners_.end(), ref) == listeners_.end()) listeners_.push_back(ref);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), Ref<AudioListener>(listener)),
                     listeners_.end());
}

// The first listener still alive, in the order they were added, decides alone. A negative volume
// counts as silence, and with no listener the mix plays at full volume.
float AudioSystem::ListenerVolume() const {
    for (const Ref<AudioListener>& listener : listeners_) {
        if (const AudioListener* l = listener.get()) return std::max(l->volume, 0.0f);
    }
    return 1.0f;
}

void AudioSystem::EndFrame(World& world) {
    // Sources whose clip has come start now; the rest hand over their settings.
    for (const Ref<AudioSource>& ref : sources_) {
        AudioSource* source = ref.get();
        // Begin runs before the lock is taken, since Start would deadlock under it.
        if (source && source->waiting_ && source->clip && !source->clip->pending()) source->Begin(*this);
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        mixer_->SetMasterGain(ListenerVolume());
        for (const Ref<AudioSource>& ref : sources_) {
            const AudioSource* source = ref.get();
            if (!source || !source->voice_) continue;
            // Safe to repeat every frame: the mixer ignores a gain equal to its current target, so
            // a running ramp is not restarted.
            mixer_->SetGain(source->voice_, source->volume);
            mixer_->SetLoop(source->voice_, source->loop);
        }
        sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                      [&](const Ref<AudioSource>& ref) {
                                          const AudioSource* s = ref.get();
                                          // Asks the mixer directly because the lock is held. A
                                          // source that is fading out still counts as playing and
                                          // stays listed.
                                          return !s || (!s->waiting_ && !mixer_->IsPlaying(s->voice_));
                                      }),
                       sources_.end());
        mixer_->TakeFinished(finished_);
    }
    finished_.clear();

    const double seconds = world.clock().unscaledDeltaTime;
    if (device_) {
        // Called with the lock released, so a device may pull through Mix from inside Frame.
        device_->Frame(seconds);
        return;
    }
    // Mixed in pieces that fit scratch_: 2400 frames go as 1024, 1024 and 352.
    for (int left = pacer_.Advance(seconds); left > 0;) {
        const int n = std::min(left, kChunk);
        Mix(scratch_.data(), n);
        left -= n;
    }
}

}  // namespace ew
