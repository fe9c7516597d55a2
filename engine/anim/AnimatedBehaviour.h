#pragma once
// AnimatedBehaviour: what Animator and Animation share: registration with the
// world's AnimationSystem while enabled, writing clip poses onto the model's
// parts (AnimationBinding) and sending a clip's events to the behaviours of
// the object that registered their names (AnimationEventTarget).
//
// An event that no behaviour of the object answers gives one warning naming
// the clip and the event; later passes over it stay quiet.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationBinding.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace ew {

class AnimatedBehaviour : public Behaviour {
public:
    AnimatedBehaviour() = default;
    // A copy (Instantiate) takes no run-time state: it binds to its own parts.
    AnimatedBehaviour(const AnimatedBehaviour& other) : Behaviour(other) {}

    void OnEnable() override;
    void OnDisable() override;

    // Called by the AnimationSystem once a frame with the scaled frame time.
    virtual void AdvanceAnimation(float deltaTime) = 0;

protected:
    // `ambient`: the pose only keeps a looping clip going (see AmbientMotion).
    void ApplyPose(const AnimationClip& clip, float time, bool ambient = false);
    // Crossfades (see AnimationBinding): the parts' present values for the
    // clip's tracks, and the clip's pose mixed from such values by `weight`.
    void CapturePose(const AnimationClip& clip, std::vector<Vector4>& out);
    void ApplyBlendedPose(const AnimationClip& clip, float time, const std::vector<Vector4>& from,
                          float weight);
    // Calls the handlers of each event in order; stops when this behaviour
    // stops running (a handler deactivated the object or disabled it).
    void SendEvents(const AnimationClip& clip, const std::vector<const AnimationEvent*>& events);
    void ForgetBindings() { binding_.Clear(); }
    // "Animator on 'Hero'", for messages.
    std::string Describe() const;
    // Logs a warning the first time `key` is seen on this behaviour.
    template <class... Parts>
    void WarnOnce(std::string_view key, const Parts&... parts) const {
        for (const std::string& k : warned_) {
            if (k == key) return;
        }
        warned_.emplace_back(key);
        Log::Warning(Describe(), ": ", parts...);
    }
    virtual const char* KindName() const = 0;

private:
    AnimationBinding binding_;
    mutable std::vector<std::string> warned_;
};

}  // namespace ew
