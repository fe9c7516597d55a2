/*
 * Links a clip player to its world's animation system, poses the model through one shared binding,
 * and delivers clip events to the components of the same object by name. Registration follows
 * enabling and disabling, so a disabled player gets no frame updates. Animation applies the pose
 * first and sends the events afterwards, so handlers see the parts already moved.
 */
#include "engine/anim/AnimatedBehaviour.h"

#include "engine/core/AmbientMotion.h"

#include <functional>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace ew {

void AnimatedBehaviour::OnEnable() {
    if (World* w = world()) w->System<AnimationSystem>().Register(*this);
}

void AnimatedBehaviour::OnDisable() {
    if (World* w = world()) {
        // A world that has no animation system is accepted: there is nothing to leave.
        if (auto* system = w->FindSystem<AnimationSystem>()) system->Unregister(*this);
    }
}

std::string AnimatedBehaviour::Describe() const {
    return Log::Join(KindName(), " on '", gameObject().Name(), "'");
}

void AnimatedBehaviour::ApplyPose(const AnimationClip& clip, float time, bool ambient) {
    if (clip.tracks.empty()) return;
    if (ambient) {
        // The scope object lasts to the end of this block, so it covers just this one Apply.
        AmbientMotion::Scope scope;
        binding_.Apply(gameObject(), clip, time, KindName());
    } else {
        binding_.Apply(gameObject(), clip, time, KindName());
    }
}

void AnimatedBehaviour::CapturePose(const AnimationClip& clip, std::vector<Vector4>& out) {
    binding_.Capture(gameObject(), clip, out, KindName());
}

void AnimatedBehaviour::ApplyBlendedPose(const AnimationClip& clip, float time,
                                         const std::vector<Vector4>& from, float weight) {
    if (!clip.tracks.empty()) binding_.ApplyBlended(gameObject(), clip, time, from, weight, KindName());
}

void AnimatedBehaviour::SendEvents(const AnimationClip& clip,
                                   const std::vector<const AnimationEvent*>& events) {
    if (events.empty()) return;
    // Handlers are gathered per event: one may add or remove behaviours.
    AnimationEventTable table;
    std::vector<std::function<void()>> calls;
    for (const AnimationEvent* event : events) {
        // Tested between events, not between handlers: if the first of two handlers disables this
        // behaviour, the second still runs, but the next event is dropped.
        if (!isActiveAndEnabled()) return;
        table.Clear();
        for (const auto& component : gameObject().components()) {
            if (auto* target = dynamic_cast<AnimationEventTarget*>(component.get()))
                target->DescribeAnimationEvents(table);
        }
        calls.clear();
        for (const auto& entry : table.entries()) {
            // Each match is kept, so two behaviours answering the same name both get the event.
            if (entry.name == event->name) calls.push_back(entry.call);
        }
        if (calls.empty()) {
            WarnOnce(clip.name + "|" + event->name, "no behaviour answers event '", event->name,
                     "' of clip '", clip.name, "'");
            // An unanswered event does not hold back the later ones of this step.
            continue;
        }
        for (auto& call : calls)
            call();
    }
}

}  // namespace ew
