/*
 * Applies the chosen clip's pose at seconds_, ignoring the frame's delta: looping clips wrap,
 * others hold their end, and an index out of range changes nothing.
 */
#include "engine/film/FilmPerformer.h"

#include <algorithm>
#include <cmath>

namespace ew {

void FilmPerformer::AdvanceAnimation(float /*deltaTime*/) {
    ApplyNow();
}

void FilmPerformer::ApplyNow() {
    if (clip_ < 0 || clip_ >= static_cast<int>(clips_.size())) return;
    const AnimationClip& clip = *clips_[static_cast<std::size_t>(clip_)];
    const float t = std::max(seconds_, 0.0f);
    ApplyPose(clip, clip.loop ? std::fmod(t, clip.length) : std::min(t, clip.length));
}

}  // namespace ew
