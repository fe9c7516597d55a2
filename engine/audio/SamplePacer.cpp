/*
 * Turns elapsed seconds into whole frames by rounding the running total and returning its
 * difference from the total before.
 */
#include "engine/audio/SamplePacer.h"

#include <cmath>

namespace ew {

int SamplePacer::Advance(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return 0;
    seconds_ += seconds;
    const auto due = static_cast<std::int64_t>(std::llround(seconds_ * rate_));
    const auto frames = static_cast<int>(due - done_);
    done_ = due;
    return frames > 0 ? frames : 0;
}

}  // namespace ew
