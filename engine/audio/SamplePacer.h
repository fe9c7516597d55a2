#pragma once
// SamplePacer: how many sample frames a span of time holds, counted so that
// the frames never drift from the clock: after any run of Advance calls the
// total is the total time times the rate, rounded. 1/60 s at 48 kHz is
// exactly 800 frames each time.
//
//   ew::SamplePacer pacer(48000);
//   int frames = pacer.Advance(1.0 / 60);   // 800
//
// Negative or non-finite times count as 0.

#include <cstdint>

namespace ew {

class SamplePacer {
public:
    explicit SamplePacer(int sampleRate) : rate_(sampleRate) {}
    int Advance(double seconds);
    std::int64_t frames() const { return done_; }

private:
    int rate_;
    double seconds_ = 0.0;
    std::int64_t done_ = 0;
};

}  // namespace ew
