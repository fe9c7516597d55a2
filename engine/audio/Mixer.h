#pragma once
// Mixer: our software mixer. Every playing sound is a voice (a clip, its
// reader, gain, loop); Render sums the voices into float stereo at the
// output rate (48 kHz), through a master gain and the Limiter, so 32 sounds
// at full scale at once never clip.
//
//   ew::Mixer mixer;                                  // 48 000 Hz
//   ew::VoiceId v = mixer.Play(clip, clip->OpenReader(), 0.5f, false);
//   mixer.Render(out, 800);                           // 800 stereo frames
//   mixer.SetGain(v, 0.2f);  mixer.Stop(v);           // both ramp
//
// What it does so that nothing clicks: a voice starts with a 2 ms ramp up,
// a stop ramps down over 5 ms before the voice ends, and a gain change glides
// over 5 ms. Clips made at another rate (44.1 kHz) are resampled with cubic
// (Hermite) interpolation; clips at the output rate are copied exactly, so a
// loop joins sample for sample. A voice ends by itself when its clip has
// played (unless it loops).
//
// Threads: a Mixer is not locked. AudioSystem owns it and guards it with one
// mutex: the game thread takes it to start, stop and change voices, the
// device takes it for every block it renders. Readers are made before the
// lock is taken (Play gets one ready) and the readers of ended voices are
// handed back by TakeFinished, so the audio thread neither allocates nor
// frees them.
//
// Bad input: Play with no clip, no reader or an empty clip gives 0 (no
// voice), as it does when kMaxVoices play already (logged once); calls with
// an id that ended or never was do nothing (IsPlaying false, Position 0).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/ClipData.h"
#include "engine/audio/ClipReader.h"
#include "engine/audio/Limiter.h"

namespace ew {

using VoiceId = std::uint64_t;  // 0 is no voice

class Mixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kMaxVoices = 128;
    static constexpr double kStartRampSeconds = 0.002;
    static constexpr double kStopRampSeconds = 0.005;
    static constexpr double kGainRampSeconds = 0.005;

    explicit Mixer(int sampleRate = kSampleRate);

    int sampleRate() const { return sampleRate_; }
    int latencyFrames() const { return limiter_.latencyFrames(); }

    VoiceId Play(std::shared_ptr<const ClipData> clip, std::unique_ptr<ClipReader> reader, float gain,
                 bool loop);
    void Stop(VoiceId voice);
    void SetGain(VoiceId voice, float gain);
    void SetLoop(VoiceId voice, bool loop);
    bool IsPlaying(VoiceId voice) const;
    // Seconds into the clip (within the clip while it loops).
    double Position(VoiceId voice) const;
    void SetMasterGain(float gain);

    void Render(float* stereo, int frames);
    // The readers of voices that ended since the last call.
    void TakeFinished(std::vector<std::unique_ptr<ClipReader>>& out);

    int playingVoices() const { return playing_; }
    // Level of the last rendered block (after the limiter).
    float lastPeak() const { return lastPeak_; }
    float lastRms() const { return lastRms_; }

private:
    static constexpr int kBlock = 256;

    struct Voice {
        std::uint32_t generation = 1;
        bool active = false;
        bool loop = false;
        bool stopping = false;
        bool sourceEnded = false;
        std::shared_ptr<const ClipData> clip;
        std::unique_ptr<ClipReader> reader;
        double step = 1.0;  // source frames per output frame
        // Source position of the next output frame: consumed whole frames plus frac.
        std::int64_t consumed = 0;
        double frac = 0.0;
        std::int64_t pulled = 0;     // source frames read so far (all loops)
        std::int64_t passStart = 0;  // `pulled` when the clip last started over
        std::int64_t endFrame = -1;  // source frames in all, once the reader has ended
        // The frames from consumed - 1 on (resampled voices keep up to 5 between blocks).
        std::array<float, 10> carry{};
        int carried = 0;
        float gain = 0.0f, target = 0.0f, rampStep = 0.0f;
        int rampLeft = 0;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void RampTo(Voice& v, float target, double seconds);
    // Reads source frames (looping or zero-filling at the end) into dst.
    void Pull(Voice& v, float* dst, int frames);
    // Renders one block of a voice into bus_; false once the voice is done.
    bool RenderVoice(Voice& v, int frames);
    void Finish(Voice& v);

    int sampleRate_;
    std::vector<Voice> voices_;
    int playing_ = 0;
    float master_ = 1.0f, masterTarget_ = 1.0f;
    Limiter limiter_;
    std::vector<float> bus_;       // one block, stereo
    std::vector<float> voiceBuf_;  // one block of one voice, stereo
    std::vector<float> source_;    // source frames of one block of a resampled voice
    std::vector<std::unique_ptr<ClipReader>> finished_;
    bool warnedFull_ = false;
    float lastPeak_ = 0.0f, lastRms_ = 0.0f;
};

}  // namespace ew
