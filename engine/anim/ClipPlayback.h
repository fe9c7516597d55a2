#pragma once
// ClipPlayback: the clock of one playing clip, shared by Animator states and
// single-clip Animations. It counts seconds since the clip was started (not
// wrapped, so normalised time grows past 1 as a looping clip repeats) and
// reports the events whose times were passed by each advance:
//
//   an event fires when playback moves past its time, once per pass (a
//   looping clip fires it again on every loop), in time order;
//   an event exactly at the starting time fires on the first advance after
//   Start, even an advance of 0 seconds.
//
// A playback without a clip runs as 1 second of nothing.

#include <memory>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace ew {

class ClipPlayback {
public:
    static constexpr double kEmptyLength = 1.0;

    // Starts `clip` at a normalised time (0 = its start, 0.5 = half way).
    void Start(std::shared_ptr<const AnimationClip> clip, double normalizedTime = 0.0);
    // Moves on by `seconds` (0 or more); appends the passed events to `fired`.
    void Advance(double seconds, std::vector<const AnimationEvent*>& fired);

    const AnimationClip* clip() const { return clip_.get(); }
    const std::shared_ptr<const AnimationClip>& sharedClip() const { return clip_; }
    double length() const;
    double time() const { return time_; }
    double normalizedTime() const { return time_ / length(); }
    double previousNormalizedTime() const { return previous_ / length(); }
    bool loops() const { return clip_ && clip_->loop; }
    // A clip that does not loop has reached its end.
    bool finished() const;
    // The time within the clip for sampling the pose.
    float sampleTime() const { return clip_ ? clip_->SampleTime(time_) : 0.0f; }

private:
    std::shared_ptr<const AnimationClip> clip_;
    double time_ = 0.0;
    double previous_ = 0.0;
    bool includeStart_ = false;
};

}  // namespace ew
