#pragma once
// FilmPerformer: the body of one film actor on the set. The FilmPlayer
// casts it with the actor's clips and tells it, every frame, which clip to
// show and how far into it; the performer writes that pose onto the model's
// parts when the animation system runs. The pose is taken at the film's
// moment, not stepped along with the frame time, so a film looks the same
// played frame by frame or sought to any moment.
//
//   performer.Cast({walkClip, idleClip});
//   performer.Pose(0, 1.25f);      // the walk, 1.25 s in (looping clips wrap)
//
// Clip events are not sent: on the set no game behaviour listens to them.
// A clip index out of range (or -1) leaves the parts where they are.

#include <memory>
#include <vector>

#include "engine/anim/AnimatedBehaviour.h"
#include "engine/anim/AnimationClip.h"

namespace ew {

class FilmPerformer : public AnimatedBehaviour {
public:
    void Cast(std::vector<std::shared_ptr<const AnimationClip>> clips) { clips_ = std::move(clips); }
    void Pose(int clip, float seconds) {
        clip_ = clip;
        seconds_ = seconds;
    }
    int clip() const { return clip_; }
    void AdvanceAnimation(float deltaTime) override;
    // Writes the pose now (the player does it when it seeks).
    void ApplyNow();

protected:
    const char* KindName() const override { return "FilmPerformer"; }

private:
    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    int clip_ = -1;
    float seconds_ = 0.0f;
};

}  // namespace ew
