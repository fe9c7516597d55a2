#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace ew {

namespace {

// Cubic Hermite (Catmull-Rom) interpolation through four neighbouring
// samples x[-1], x0, x1, x2, as the weight of each at t in 0..1 between x0
// and x1 (one set of weights serves both channels). At t = 0 the weights are
// exactly 0, 1, 0, 0.
inline void HermiteWeights(float t, float* w) {
    const float t2 = t * t, t3 = t2 * t;
    w[0] = t2 - 0.5f * (t3 + t);
    w[1] = (1.5f * t3 + 1.0f) - 2.5f * t2;
    w[2] = (0.5f * t + 2.0f * t2) - 1.5f * t3;
    w[3] = 0.5f * (t3 - t2);
}

constexpr std::uint32_t kIndexBits = 32;

}  // namespace

Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate),
      voices_(kMaxVoices),
      limiter_(sampleRate_),
      bus_(2 * kBlock),
      voiceBuf_(2 * kBlock) {
    // A resampled voice reads at most (block - 1) x step + 4 source frames a block.
    const double maxStep = static_cast<double>(ClipData::kMaxRate) / sampleRate_;
    source_.resize(2 * static_cast<std::size_t>(std::ceil(kBlock * maxStep) + 8));
    finished_.reserve(kMaxVoices);
}

Mixer::Voice* Mixer::Find(VoiceId id) {
    const auto index = static_cast<std::size_t>(id & 0xFFFFFFFFu);
    if (id == 0 || index == 0 || index > voices_.size()) return nullptr;
    Voice& v = voices_[index - 1];
    return v.active && v.generation == static_cast<std::uint32_t>(id >> kIndexBits) ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
    return const_cast<Mixer*>(this)->Find(id);
}

VoiceId Mixer::Play(std::shared_ptr<const ClipData> clip, std::unique_ptr<ClipReader> reader, float gain,
                    bool loop) {
    if (!clip || !reader || clip->frames() <= 0) return 0;
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.active; });
    if (free == voices_.end()) {
        if (!warnedFull_) Log::Warning("audio: ", kMaxVoices, " sounds play at once; more are left out");
        warnedFull_ = true;
        return 0;
    }
    Voice& v = *free;
    v.active = true;
    v.loop = loop;
    v.stopping = false;
    v.sourceEnded = false;
    v.step = static_cast<double>(clip->sampleRate()) / sampleRate_;
    v.clip = std::move(clip);
    v.reader = std::move(reader);
    v.consumed = 0;
    v.frac = 0.0;
    v.pulled = 0;
    v.passStart = 0;
    v.endFrame = -1;
    // Before the first frame the clip is silent (the resampler's left neighbour).
    v.carry.fill(0.0f);
    v.carried = 1;
    v.gain = 0.0f;
    v.rampLeft = 0;
    RampTo(v, std::max(gain, 0.0f), kStartRampSeconds);
    ++playing_;
    const auto index = static_cast<VoiceId>(free - voices_.begin()) + 1;
    return (static_cast<VoiceId>(v.generation) << kIndexBits) | index;
}

void Mixer::RampTo(Voice& v, float target, double seconds) {
    v.target = target;
    v.rampLeft = std::max(1, static_cast<int>(std::lround(seconds * sampleRate_)));
    v.rampStep = (target - v.gain) / static_cast<float>(v.rampLeft);
}

void Mixer::Stop(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || v->stopping) return;
    v->stopping = true;
    if (v->gain == 0.0f && v->rampLeft == 0) {
        Finish(*v);
        return;
    }
    RampTo(*v, 0.0f, kStopRampSeconds);
}

void Mixer::SetGain(VoiceId voice, float gain) {
    Voice* v = Find(voice);
    gain = std::max(gain, 0.0f);
    if (!v || v->stopping || gain == v->target) return;
    RampTo(*v, gain, kGainRampSeconds);
}

void Mixer::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Find(voice)) v->loop = loop;
}

bool Mixer::IsPlaying(VoiceId voice) const {
    return Find(voice) != nullptr;
}

double Mixer::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0.0;
    double at = static_cast<double>(v->consumed) + v->frac;
    if (v->clip->frames() > 0) at = std::fmod(at, static_cast<double>(v->clip->frames()));
    return at / v->clip->sampleRate();
}

void Mixer::SetMasterGain(float gain) {
    masterTarget_ = std::max(gain, 0.0f);
}

void Mixer::Finish(Voice& v) {
    if (v.reader) finished_.push_back(std::move(v.reader));
    v.clip.reset();
    v.active = false;
    ++v.generation;
    if (v.generation == 0) v.generation = 1;
    --playing_;
}

void Mixer::TakeFinished(std::vector<std::unique_ptr<ClipReader>>& out) {
    for (auto& reader : finished_)
        out.push_back(std::move(reader));
    finished_.clear();
}

void Mixer::Pull(Voice& v, float* dst, int frames) {
    int done = 0;
    bool rewound = false;
    while (done < frames) {
        if (v.sourceEnded) {
            std::memset(dst + 2 * done, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames - done));
            return;
        }
        const int got = v.reader->Read(dst + 2 * done, frames - done);
        done += got;
        v.pulled += got;
        // A clip that will not loop ends with its last frame, not one read later.
        if (!v.loop && v.pulled - v.passStart >= v.clip->frames()) {
            v.sourceEnded = true;
            v.endFrame = v.pulled;
            continue;
        }
        if (done >= frames) break;
        // The reader is at the clip's end. A loop starts it again, unless the
        // clip gave nothing since the last start (a broken stream).
        if (v.loop && (got > 0 || !rewound)) {
            v.reader->Rewind();
            v.passStart = v.pulled;
            rewound = true;
            continue;
        }
        v.sourceEnded = true;
        v.endFrame = v.pulled;
    }
}

bool Mixer::RenderVoice(Voice& v, int frames) {
    float* out = voiceBuf_.data();
    if (v.step == 1.0) {
        // The clip is at the output rate: its frames as they are.
        Pull(v, out, frames);
        v.consumed += frames;
    } else {
        // x[-1] .. x[2] around the last position, and one frame spare for the
        // rounding of float positions.
        const double lastPos = v.frac + (frames - 1) * v.step;
        const int need = static_cast<int>(std::floor(lastPos)) + 5;
        float* src = source_.data();
        const int kept = std::max(v.carried, 0);
        std::memcpy(src, v.carry.data(), sizeof(float) * 2 * static_cast<std::size_t>(std::min(kept, need)));
        if (v.carried < 0) {
            // A fast voice skips source frames it stepped over entirely.
            Pull(v, src, -v.carried);
        }
        if (need > kept) Pull(v, src + 2 * kept, need - kept);
        // Within a block positions stay below a few thousand frames, where a
        // float is exact to a millionth of a frame.
        const float step = static_cast<float>(v.step);
        const float start = static_cast<float>(v.frac);
        for (int k = 0; k < frames; ++k) {
            const float p = start + static_cast<float>(k) * step;
            const int i = static_cast<int>(p);
            const float* x = src + 2 * i;
            float w[4];
            HermiteWeights(p - static_cast<float>(i), w);
            // Summed in pairs: two short chains instead of one long one.
            out[2 * k] = (w[0] * x[0] + w[1] * x[2]) + (w[2] * x[4] + w[3] * x[6]);
            out[2 * k + 1] = (w[0] * x[1] + w[1] * x[3]) + (w[2] * x[5] + w[3] * x[7]);
        }
        const double next = v.frac + frames * v.step;
        const int advance = static_cast<int>(std::floor(next));
        v.frac = next - advance;
        v.consumed += advance;
        v.carried = need - advance;
        if (v.carried > 0)
            std::memcpy(v.carry.data(), src + 2 * advance,
                        sizeof(float) * 2 * static_cast<std::size_t>(v.carried));
    }

    float* bus = bus_.data();
    if (v.rampLeft == 0) {
        const float g = v.gain;
        for (int i = 0; i < 2 * frames; ++i)
            bus[i] += out[i] * g;
    } else {
        for (int i = 0; i < frames; ++i) {
            if (v.rampLeft > 0) {
                v.gain += v.rampStep;
                if (--v.rampLeft == 0) v.gain = v.target;
            }
            bus[2 * i] += out[2 * i] * v.gain;
            bus[2 * i + 1] += out[2 * i + 1] * v.gain;
        }
    }

    if (v.stopping && v.rampLeft == 0) return false;
    // Done once the whole clip (and, resampled, its last neighbours) has gone out.
    if (v.sourceEnded && v.consumed >= v.endFrame + (v.step == 1.0 ? 0 : 2)) return false;
    return true;
}

void Mixer::Render(float* stereo, int frames) {
    double sumSquares = 0.0;
    float peak = 0.0f;
    int done = 0;
    while (done < frames) {
        const int n = std::min(kBlock, frames - done);
        std::fill(bus_.begin(), bus_.begin() + 2 * n, 0.0f);
        if (playing_ > 0) {
            for (Voice& v : voices_) {
                if (v.active && !RenderVoice(v, n)) Finish(v);
            }
        }
        float* out = stereo + 2 * done;
        if (master_ == masterTarget_) {
            for (int i = 0; i < 2 * n; ++i)
                out[i] = bus_[static_cast<std::size_t>(i)] * master_;
        } else {
            const float step = (masterTarget_ - master_) / static_cast<float>(n);
            for (int i = 0; i < n; ++i) {
                const float g = master_ + step * static_cast<float>(i + 1);
                out[2 * i] = bus_[2 * static_cast<std::size_t>(i)] * g;
                out[2 * i + 1] = bus_[2 * static_cast<std::size_t>(i) + 1] * g;
            }
            master_ = masterTarget_;
        }
        limiter_.Process(out, n);
        for (int i = 0; i < 2 * n; ++i) {
            peak = std::max(peak, std::fabs(out[i]));
            sumSquares += static_cast<double>(out[i]) * out[i];
        }
        done += n;
    }
    if (frames > 0) {
        lastPeak_ = peak;
        lastRms_ = static_cast<float>(std::sqrt(sumSquares / (2.0 * frames)));
    }
}

}  // namespace ew
