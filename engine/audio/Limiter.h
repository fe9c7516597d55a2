#pragma once
// Limiter: the last stage of the mix, which keeps the sum of many sounds
// below full scale without clipping. It looks 1 ms ahead: the gain needed
// for the loudest frame in the coming millisecond is reached by a smooth
// slope that ends just before that frame, so a peak is never let through
// and never cut square; after the peak the gain comes back up over about
// 100 ms. Below the ceiling it is exactly transparent (gain 1), only
// delayed by latencyFrames().
//
//   ew::Limiter limiter(48000);
//   limiter.Process(stereo, frames);   // in place; |sample| <= kCeiling after
//
// Why it holds: the gain applied to a frame is the average of L "lookahead
// minimums", each taken over a window of L + 1 required gains that all
// contain that frame's own, so the average can never exceed it.

#include <vector>

namespace ew {

class Limiter {
public:
    static constexpr float kCeiling = 0.891f;  // -1 dB below full scale
    static constexpr double kLookaheadSeconds = 0.001;
    static constexpr double kReleaseSeconds = 0.1;

    explicit Limiter(int sampleRate);

    void Process(float* stereo, int frames);
    int latencyFrames() const { return lookahead_; }
    // The gain of the last frame out, 1 when nothing is being held down.
    float gain() const { return gain_; }

private:
    bool Idle() const;

    int lookahead_;
    float release_;
    float gain_ = 1.0f;
    long long frame_ = 0;
    std::vector<float> delay_;  // stereo frames, a ring of lookahead_
    // Monotonic queue of (required gain, frame) over the last lookahead_ + 1 frames.
    std::vector<float> queueGain_;
    std::vector<long long> queueFrame_;
    int queueHead_ = 0, queueSize_ = 0;
    // The last lookahead_ window minimums and their sum.
    std::vector<float> box_;
    double boxSum_;
};

}  // namespace ew
