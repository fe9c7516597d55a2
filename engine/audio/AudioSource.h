#pragma once
// AudioSource: plays a clip on its object: Play starts it from the start
// (again, if it was playing), Stop ends it with a short fade, isPlaying tells
// whether it still sounds, time() how far into the clip it is. volume and
// loop may be changed while it plays; the change is heard from the end of
// that frame on, with a 5 ms glide.
//
//   auto& source = object.AddComponent<ew::AudioSource>();
//   source.clip = ew::AudioClipLibrary::Shared().Get("audio/effects/sound-12");
//   source.volume = 0.5f;
//   source.Play();
//
// A clip whose file is still on its way (pending) starts when it arrives,
// and counts as playing meanwhile. Disabling or destroying the source, or
// deactivating its object, stops it. Several sources may share an object.
//
// Scene values: clip (a clip name, as for AudioClipLibrary::Get), volume
// (0 or more), loop, playOnAwake. Bad input: a clip without sound (missing
// or broken file, already reported by the library) plays nothing; Play on
// a source that is not active and enabled does nothing (logged once).

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Behaviour.h"

namespace ew {

class AudioSystem;

class AudioSource final : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    std::string clipName;  // a scene's way to name the clip; read into `clip` on first use
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    AudioSource() { SkipFrameCalls(); }
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;

    void DescribeFields(FieldTable& fields) override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Play();
    void Stop();
    bool isPlaying() const;
    // Waiting for its clip's file to arrive.
    bool waiting() const { return waiting_; }
    float time() const;
    float clipLength() const { return clip ? clip->length() : 0.0f; }

private:
    friend class AudioSystem;
    AudioSystem* Audio() const;
    void Begin(AudioSystem& audio);

    VoiceId voice_ = 0;
    bool waiting_ = false;
};

}  // namespace ew
