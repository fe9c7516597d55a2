#pragma once
// Animator: plays an animator state machine (AnimatorController, named in the
// AnimationLibrary) on its object. Game code sets parameters by name and the
// machine moves between states; the states' clips move the model's parts and
// call the game's code through animation events.
//
//   animator.Controller = "Hero";        // or the scene value "Controller"
//   animator.SetBool("Moving", true);    // Idle -> Walk at the next animation step
//   animator.SetTrigger("TurnRight");    // one turn; the trigger is used up
//   animator.Play("Firefly", 0, 0.37f);  // jump into a state part way through
//
// Each frame (after Update, scaled time, `speed` times the state's speed):
// the state moves on; the pose at the new time is written to the parts; the
// events passed are sent; then the first transition that holds is taken
// (the new state starts at time 0, its pose is written and its events at
// time 0 are sent). One transition per frame. A trigger stays set until a
// transition that tests it is taken, or ResetTrigger.
//
// Crossfades: a transition with a duration blends the parts from the state
// left toward the new one over that many seconds (scaled by `speed`). The
// state left plays on underneath for the blend's length, but only the new
// state counts: its clock, its exit times and its events run from the
// moment of the switch, exactly as without a blend, so a blend never moves
// an event. Tracks the state left does not have blend from where the parts
// were at the switch; a transition taken during a blend blends from the
// pose of that moment. Play() switches at once, ending any blend.
//
// Exit times are normalised (1 = the end of the clip's first pass). A
// looping state with an exit time below 1 leaves each time a pass crosses
// it; otherwise the exit time holds from the moment it is reached on.
// Transitions from any state do not re-enter the current state unless they
// test a trigger. The state machine starts in the default state at the first
// frame, or wherever Play put it before; disabling keeps state and
// parameters. Only layer 0 exists.
//
// Bad input: an unknown controller, state or parameter, a parameter of the
// other type, or a layer other than 0 logs one warning per name and does
// nothing (getters return false / 0).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedBehaviour.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayback.h"

namespace ew {

class Animator : public AnimatedBehaviour {
public:
    std::string Controller;  // controller name in AnimationLibrary::Shared()
    float speed = 1.0f;      // below 0 counts as 0

    Animator() = default;
    Animator(const Animator& other);

    void DescribeFields(FieldTable& fields) override;
    void AdvanceAnimation(float deltaTime) override;

    // The controller in use (after looking up `Controller`), or null.
    const AnimatorController* controller();

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);
    bool HasParameter(std::string_view name);

    // Enters a state at a normalised time (0 = its start). False if unknown.
    bool Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    // The current state (the default one before the first frame); "" without a controller.
    const std::string& currentStateName();
    bool IsInState(std::string_view stateName) { return currentStateName() == stateName; }
    // Time in the current state over its clip's length; grows past 1 as a looping clip repeats.
    float normalizedTime() const {
        return state_ < 0 ? 0.0f : static_cast<float>(playback_.normalizedTime());
    }
    float currentClipLength() const { return state_ < 0 ? 0.0f : static_cast<float>(playback_.length()); }
    // True while a crossfade blends the state left into the current one.
    bool IsInTransition(int /*layer*/ = 0) const { return fading_; }
    // How far the blend into the current state is (1 when none is running).
    float transitionWeight() const;
    // Looks the parts up again (after the model was rebuilt).
    void Rebind() { ForgetBindings(); }

protected:
    const char* KindName() const override { return "Animator"; }

private:
    bool Bind();
    void EnterState(int index, double normalizedTime);
    void BeginFade(int toState, double duration);
    void AdvanceFade(double seconds);
    void ApplyCurrentPose(const AnimationClip& clip, bool ambient);
    void ApplyAndSend(int serial);
    int FindTransition() const;
    bool ExitTimeReached(const AnimatorTransition& transition) const;
    bool Holds(const AnimatorCondition& condition) const;
    double* Value(std::string_view name, AnimatorParameterType type, const char* call);

    std::shared_ptr<const AnimatorController> controller_;
    std::string boundName_;
    std::vector<std::shared_ptr<const AnimationClip>> stateClips_;
    std::vector<double> values_;  // per parameter; bools and triggers 0 or 1
    int state_ = -1;
    int serial_ = 0;          // counts state entries, to notice Play from an event handler
    int appliedSerial_ = -1;  // serial_ at the last pose written
    ClipPlayback playback_;
    std::vector<const AnimationEvent*> fired_;

    // The crossfade into the current state, if one runs.
    bool fading_ = false;
    double fadeElapsed_ = 0.0, fadeDuration_ = 0.0;
    bool fromLive_ = false;  // the state left plays on (else the pose of the switch holds)
    ClipPlayback fromPlayback_;
    double fromRate_ = 1.0;           // the state left's own speed
    std::vector<int> fromTrack_;      // per track of the current clip: the left clip's track, or -1
    std::vector<Vector4> fromPose_;   // per track: the parts' values at the switch
    std::vector<Vector4> blendFrom_;  // per track: what this frame blends from
    std::vector<const AnimationEvent*> fromFired_;  // the left state's events, never sent
};

}  // namespace ew
