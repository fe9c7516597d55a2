/*
 * Delays the sound while working out the gain for it, in place and with all state carried from one
 * call to the next. A quiet block with nothing pending only passes through the delay; otherwise
 * each frame goes from required gain to window minimum to average to release. frame_ numbers the
 * frames on both paths and picks the slot in the delay and the box.
 */
#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace ew {

// At 48 000 Hz lookahead_ is 48 frames and release_ about 0.99979. The buffers are sized from
// lookahead_, so it must stay declared before them. A box full of ones makes the limiter start
// idle.
Limiter::Limiter(int sampleRate)
    : lookahead_(std::max(1, static_cast<int>(std::lround(sampleRate * kLookaheadSeconds)))),
      release_(static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * sampleRate)))),
      delay_(static_cast<std::size_t>(2 * lookahead_), 0.0f),
      queueGain_(static_cast<std::size_t>(lookahead_ + 1), 1.0f),
      queueFrame_(static_cast<std::size_t>(lookahead_ + 1), 0),
      box_(static_cast<std::size_t>(lookahead_), 1.0f),
      boxSum_(lookahead_) {}

// Compared exactly, because the quick path in Process applies no gain: a slope still under way
// would be cut off.
bool Limiter::Idle() const {
    return gain_ == 1.0f && boxSum_ == lookahead_ && (queueSize_ == 0 || queueGain_[queueHead_] == 1.0f);
}

void Limiter::Process(float* stereo, int frames) {
    if (frames <= 0) return;
    const std::size_t L = static_cast<std::size_t>(lookahead_);
    float peak = 0.0f;
    for (int i = 0; i < 2 * frames; ++i)
        peak = std::max(peak, std::fabs(stereo[i]));

    if (peak <= kCeiling && Idle()) {
        // Nothing to hold down now or in the window: only the delay.
        for (int i = 0; i < frames; ++i) {
            // The slot is read before it is overwritten. With a lookahead of 48, frame 100 uses
            // slot pair 4, last written by frame 52.
            const std::size_t slot = 2 * static_cast<std::size_t>(frame_ % lookahead_);
            const float l = stereo[2 * i], r = stereo[2 * i + 1];
            stereo[2 * i] = delay_[slot];
            stereo[2 * i + 1] = delay_[slot + 1];
            delay_[slot] = l;
            delay_[slot + 1] = r;
            ++frame_;
        }
        // The skipped frames and the entries left all need gain 1, so an empty queue says the
        // same.
        queueSize_ = 0;
        return;
    }

    const int capacity = lookahead_ + 1;
    for (int i = 0; i < frames; ++i) {
        const float l = stereo[2 * i], r = stereo[2 * i + 1];
        const float p = std::max(std::fabs(l), std::fabs(r));
        // The louder side sets one gain for both, which keeps the stereo balance. A peak of 1.782
        // needs 0.5.
        const float need = p > kCeiling ? kCeiling / p : 1.0f;

        // The smallest required gain among the last L + 1 frames.
        while (queueSize_ > 0 && queueGain_[(queueHead_ + queueSize_ - 1) % capacity] >= need)
            --queueSize_;
        // The loop above dropped entries that can no longer matter, as this one is no larger and
        // expires later: 0.5, 0.8, 0.9 with a new 0.7 leaves 0.5, 0.7.
        const int tail = (queueHead_ + queueSize_) % capacity;
        queueGain_[tail] = need;
        queueFrame_[tail] = frame_;
        ++queueSize_;
        // With a lookahead of 48, frame 100 drops entries up to 51 and keeps 52, the frame now
        // leaving the delay.
        while (queueFrame_[queueHead_] <= frame_ - capacity) {
            queueHead_ = (queueHead_ + 1) % capacity;
            --queueSize_;
        }
        const float windowMin = queueGain_[queueHead_];

        // Their average over the last L frames: a slope down to each peak.
        const std::size_t boxSlot = static_cast<std::size_t>(frame_ % lookahead_);
        // Swaps the oldest minimum for the newest. When the minimum falls from 1 to 0.5, the
        // average reaches 0.5 after 48 such frames, just before the peak comes out.
        boxSum_ += static_cast<double>(windowMin) - box_[boxSlot];
        box_[boxSlot] = windowMin;
        // The clamp absorbs rounding in the running sum. Once this is back at 1, a gain of 0.5
        // recovers to about 0.82 in 0.1 s.
        const float smooth = std::min(1.0f, static_cast<float>(boxSum_ / lookahead_));
        // Up again slowly, never above what the window allows.
        gain_ = std::min(smooth, 1.0f - (1.0f - gain_) * release_);

        const std::size_t slot = 2 * boxSlot;
        stereo[2 * i] = delay_[slot] * gain_;
        stereo[2 * i + 1] = delay_[slot + 1] * gain_;
        delay_[slot] = l;
        delay_[slot + 1] = r;
        ++frame_;
    }
    // Sums drift by rounding; start each block from the exact sum.
    double exact = 0.0;
    for (std::size_t i = 0; i < L; ++i)
        exact += box_[i];
    // Idle compares this sum exactly, so a box of ones has to add up to lookahead_ with no drift.
    boxSum_ = exact;
}

}  // namespace ew
