#include "engine/anim/ClipPlayback.h"

#include <algorithm>
#include <cmath>

namespace ew {
namespace {
// Times are compared with this slack so that 30 frames of 1/60 s reach an
// event at 0.5 s on the 30th frame, not the 31st; windows are shifted by the
// same amount, so no event fires twice.
constexpr double kSlack = 1e-6;
}  // namespace

void ClipPlayback::Start(std::shared_ptr<const AnimationClip> clip, double normalizedTime) {
    clip_ = std::move(clip);
    time_ = std::max(0.0, normalizedTime) * length();
    previous_ = time_;
    includeStart_ = true;
}

double ClipPlayback::length() const {
    return clip_ && clip_->length > 0.0f ? static_cast<double>(clip_->length) : kEmptyLength;
}

bool ClipPlayback::finished() const {
    return !loops() && time_ + kSlack >= length();
}

void ClipPlayback::Advance(double seconds, std::vector<const AnimationEvent*>& fired) {
    previous_ = time_;
    time_ += std::max(0.0, seconds);
    const double lo = includeStart_ ? previous_ - kSlack : previous_ + kSlack;
    const double hi = time_ + kSlack;
    includeStart_ = false;
    if (!clip_ || clip_->events.empty() || hi <= lo) return;
    const auto& events = clip_->events;
    if (!clip_->loop) {
        for (const AnimationEvent& e : events) {
            if (e.time > lo && e.time <= hi) fired.push_back(&e);
        }
        return;
    }
    // Loop k plays absolute times [k*L, (k+1)*L]; visit every loop the window touches.
    const double L = std::max(length(), 1e-4);
    const double first = std::max(0.0, std::floor(lo / L) - 1.0);
    const double last = std::floor(hi / L);
    for (double k = first; k <= last; k += 1.0) {
        for (const AnimationEvent& e : events) {
            const double t = e.time + k * L;
            if (t > lo && t <= hi) fired.push_back(&e);
        }
    }
}

}  // namespace ew
