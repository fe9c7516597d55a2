/*
 * Turns Play and Stop into voices of the world's AudioSystem. Play finds the clip and ends the old
 * voice, then either waits for a pending file or lets Begin start a voice and have the system
 * track the source. A voice_ of 0 means there is none.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ew {

// voice_ and waiting_ are left at their defaults, so a copy starts silent and cannot stop the
// original's voice.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      clipName(other.clipName),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake) {
    SkipFrameCalls();
}

void AudioSource::DescribeFields(FieldTable& f) {
    f.Add("clip", clipName);
    f.Add("volume", volume);
    f.Add("loop", loop);
    f.Add("playOnAwake", playOnAwake);
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

AudioSystem* AudioSource::Audio() const {
    World* w = world();
    return w ? w->FindSystem<AudioSystem>() : nullptr;
}

void AudioSource::Play() {
    World* w = world();
    if (!w || !isActiveAndEnabled()) {
        static bool warned = false;
        if (!warned)
            Log::Warning("AudioSource: Play on '", gameObject().Name(), "', which is not active; ignored");
        warned = true;
        return;
    }
    // A clip already set wins, so changing clipName after the first lookup has no effect.
    if (!clip && !clipName.empty()) clip = AudioClipLibrary::Shared().Get(clipName);
    // Comes before the clip check, so Play without a clip still ends the previous sound.
    Stop();
    if (!clip) return;
    AudioClipLibrary::Shared().Ensure(*clip);
    AudioSystem& audio = w->System<AudioSystem>();
    if (clip->pending()) {
        waiting_ = true;
        audio.Track(*this);
        return;
    }
    Begin(audio);
}

void AudioSource::Begin(AudioSystem& audio) {
    waiting_ = false;
    if (!clip || !clip->available()) return;
    voice_ = audio.Start(clip->data(), volume, loop);
    if (voice_) audio.Track(*this);
}

void AudioSource::Stop() {
    waiting_ = false;
    if (!voice_) return;
    if (AudioSystem* audio = Audio()) audio->Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    // A waiting source has no voice yet, so this must be answered before voice_ is looked at.
    if (waiting_) return true;
    const AudioSystem* audio = voice_ ? Audio() : nullptr;
    return audio && audio->IsPlaying(voice_);
}

float AudioSource::time() const {
    const AudioSystem* audio = voice_ ? Audio() : nullptr;
    return audio ? static_cast<float>(audio->Position(voice_)) : 0.0f;
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace ew
