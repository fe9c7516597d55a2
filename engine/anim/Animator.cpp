/*
 * Runs a controller's state machine on one object. Bind resolves the controller's name and fills
 * the tables that the other methods index, so they call it first or rely on a caller that did.
 * AdvanceAnimation moves the playback and any fade, writes the pose, sends events and then takes
 * at most one transition. serial_ rises with each state entry, which shows whether an event
 * handler has switched states in the meantime.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/FieldTable.h"

namespace ew {
namespace {
// Absorbs rounding in summed frame times: 0.7999999 counts as having reached 0.8.
constexpr double kSlack = 1e-6;  // the same slack as ClipPlayback's event times

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
    }
    return "?";
}
}  // namespace

// Only the settings are copied. controller_ starts null, so the copy's first Bind gives it
// parameter values of its own.
Animator::Animator(const Animator& other)
    : AnimatedBehaviour(other), Controller(other.Controller), speed(other.speed) {}

void Animator::DescribeFields(FieldTable& fields) {
    fields.Add("Controller", Controller);
    fields.Add("Speed", speed);
}

// Costs one string comparison while the name is unchanged. A new name that is found resets the
// parameters to their defaults and drops the current state.
bool Animator::Bind() {
    if (controller_ && Controller == boundName_) return true;
    // What was bound is kept, so putting the same name back resumes it.
    if (Controller.empty()) return false;
    if (Controller == boundName_ && !controller_) {
        // Not found before; the library may have been loaded since.
        controller_ = AnimationLibrary::Shared().FindController(Controller);
        if (!controller_) return false;
    } else {
        // Stored even if the lookup fails, so later calls retry through the branch above.
        boundName_ = Controller;
        controller_ = AnimationLibrary::Shared().FindController(Controller);
        if (!controller_) {
            WarnOnce("controller|" + Controller, "no controller '", Controller, "' in the animation library");
            return false;
        }
    }
    // Both tables use the controller's own indices and must be refilled together with it.
    values_.clear();
    for (const AnimatorParameter& p : controller_->parameters)
        values_.push_back(p.defaultValue);
    stateClips_.clear();
    for (const AnimatorState& s : controller_->states) {
        stateClips_.push_back(AnimationLibrary::Shared().FindClip(s.clip));
        // The null entry stays to keep the indices aligned; BeginFade cuts to such a state instead
        // of blending.
        if (!stateClips_.back())
            WarnOnce("clip|" + s.clip, "state '", s.name, "' of controller '", controller_->name,
                     "' plays clip '", s.clip, "', which is not in the animation library");
    }
    // No state entered yet; the next AdvanceAnimation enters the default one.
    state_ = -1;
    ForgetBindings();
    return true;
}

const AnimatorController* Animator::controller() {
    return Bind() ? controller_.get() : nullptr;
}

// Shared by the typed setters and getters. Returns null after a warning if the controller, the
// parameter or the type does not fit. The pointer is for immediate use: a rebind refills values_.
double* Animator::Value(std::string_view name, AnimatorParameterType type, const char* call) {
    if (!Bind()) {
        WarnOnce("nocontroller", call, "(\"", name, "\") without a controller");
        return nullptr;
    }
    const int index = controller_->FindParameter(name);
    if (index < 0) {
        WarnOnce(Log::Join("param|", name), "controller '", controller_->name, "' has no parameter '", name,
                 "'");
        return nullptr;
    }
    const AnimatorParameterType actual = controller_->parameters[static_cast<std::size_t>(index)].type;
    // GetBool may also read a trigger, which is true while it waits to be used; SetBool on a
    // trigger is refused.
    const bool readsTrigger = type == AnimatorParameterType::Bool &&
                              actual == AnimatorParameterType::Trigger && std::string_view(call) == "GetBool";
    if (actual != type && !readsTrigger) {
        WarnOnce(Log::Join("type|", name, "|", call), call, "(\"", name, "\"): parameter '", name, "' is a ",
                 TypeName(actual), ", not a ", TypeName(type));
        return nullptr;
    }
    return &values_[static_cast<std::size_t>(index)];
}

void Animator::SetBool(std::string_view name, bool value) {
    if (double* v = Value(name, AnimatorParameterType::Bool, "SetBool")) *v = value ? 1.0 : 0.0;
}
bool Animator::GetBool(std::string_view name) {
    const double* v = Value(name, AnimatorParameterType::Bool, "GetBool");
    return v && *v != 0.0;
}
// Stays set over frames until a transition with this condition is taken or ResetTrigger clears it.
// Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name) {
    if (double* v = Value(name, AnimatorParameterType::Trigger, "SetTrigger")) *v = 1.0;
}
void Animator::ResetTrigger(std::string_view name) {
    if (double* v = Value(name, AnimatorParameterType::Trigger, "ResetTrigger")) *v = 0.0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (double* v = Value(name, AnimatorParameterType::Float, "SetFloat")) *v = value;
}
float Animator::GetFloat(std::string_view name) {
    const double* v = Value(name, AnimatorParameterType::Float, "GetFloat");
    return v ? static_cast<float>(*v) : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (double* v = Value(name, AnimatorParameterType::Int, "SetInteger")) *v = value;
}
int Animator::GetInteger(std::string_view name) {
    const double* v = Value(name, AnimatorParameterType::Int, "GetInteger");
    return v ? static_cast<int>(*v) : 0;
}
bool Animator::HasParameter(std::string_view name) {
    return Bind() && controller_->FindParameter(name) >= 0;
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (layer != 0) {
        WarnOnce(Log::Join("layer|", layer), "Play(\"", stateName, "\", ", layer, "): only layer 0 exists");
        return false;
    }
    if (!Bind()) {
        WarnOnce("nocontroller", "Play(\"", stateName, "\") without a controller");
        return false;
    }
    const int index = controller_->FindState(stateName);
    if (index < 0) {
        WarnOnce(Log::Join("state|", stateName), "controller '", controller_->name, "' has no state '",
                 stateName, "'");
        return false;
    }
    // Play cuts: a fade left running would blend the new state with a pose captured for another
    // one.
    fading_ = false;
    EnterState(index, std::isfinite(normalizedTime) ? normalizedTime : 0.0);
    return true;
}

const std::string& Animator::currentStateName() {
    static const std::string none;
    if (!Bind()) return none;
    const int index = state_ >= 0 ? state_ : controller_->defaultState;
    return controller_->states[static_cast<std::size_t>(index)].name;
}

// Entering the current state again also raises serial_, so the restart counts as a new entry.
void Animator::EnterState(int index, double normalizedTime) {
    state_ = index;
    playback_.Start(stateClips_[static_cast<std::size_t>(index)], normalizedTime);
    ++serial_;
}

void Animator::AdvanceAnimation(float deltaTime) {
    if (!Bind()) return;
    if (state_ < 0) EnterState(controller_->defaultState, 0.0);
    const AnimatorState& state = controller_->states[static_cast<std::size_t>(state_)];
    // Negative speeds count as 0, so nothing plays backwards. The fade ignores the state's own
    // speed: with a frame of 0.01, speed 2 and state speed 1.5, the clip moves 0.03 and the fade
    // 0.02.
    const double scaled = static_cast<double>(deltaTime) * static_cast<double>(std::max(0.0f, speed));
    fired_.clear();
    playback_.Advance(scaled * static_cast<double>(std::max(0.0f, state.speed)), fired_);
    AdvanceFade(scaled);
    const int serial = serial_;
    ApplyAndSend(serial);
    // After a handler's Play the state is already chosen; a transition taken here would override
    // it.
    if (serial_ != serial || !isActiveAndEnabled() || !controller_) return;

    const int taken = FindTransition();
    if (taken < 0) return;
    const AnimatorTransition& transition = controller_->transitions[static_cast<std::size_t>(taken)];
    // Only the triggers of the transition taken are used up. This comes before the new state's
    // events, so a trigger set by their handlers survives.
    for (const AnimatorCondition& c : transition.conditions) {
        if (controller_->parameters[static_cast<std::size_t>(c.parameter)].type ==
            AnimatorParameterType::Trigger)
            values_[static_cast<std::size_t>(c.parameter)] = 0.0;
    }
    // Must precede EnterState: it reads state_ and playback_ as those of the state being left.
    BeginFade(transition.to, transition.duration);
    EnterState(transition.to, 0.0);
    fired_.clear();
    playback_.Advance(0.0, fired_);  // the new state's events at its start
    ApplyAndSend(serial_);
}

void Animator::ApplyAndSend(int serial) {
    // Held here: an event handler may switch states or change the controller.
    const std::shared_ptr<const AnimationClip> clip = playback_.sharedClip();
    if (!clip) return;
    // A looping state going on as it was is ambient motion; the first pose
    // of a state (a transition, a Play) is something happening.
    const bool ambient = playback_.loops() && appliedSerial_ == serial_;
    // Updated after the comparison above, or a state's first pose would pass as ambient.
    appliedSerial_ = serial_;
    ApplyCurrentPose(*clip, ambient);
    if (serial_ == serial) SendEvents(*clip, fired_);
    fired_.clear();
}

// Share of the new state: 0.1 into a fade of 0.25 gives 0.4. Without a fade it is 1.
float Animator::transitionWeight() const {
    if (!fading_ || fadeDuration_ <= 0.0) return 1.0f;
    return static_cast<float>(std::clamp(fadeElapsed_ / fadeDuration_, 0.0, 1.0));
}

void Animator::BeginFade(int toState, double duration) {
    const std::shared_ptr<const AnimationClip>& to = stateClips_[static_cast<std::size_t>(toState)];
    // Written as a negation so that a NaN duration cuts as well.
    if (!(duration > 0.0) || !to) {
        fading_ = false;
        return;
    }
    // Wherever the parts are now is where a track the state left lacks (or a
    // blend cut short) starts from.
    CapturePose(*to, fromPose_);
    const AnimationClip* from = playback_.clip();
    // The old clip plays on under the blend only if no fade was running. One fromPlayback_ cannot
    // stand for two clips already mixed, so an interrupted fade starts from the captured pose
    // alone.
    fromLive_ = !fading_ && from;
    fromTrack_.assign(to->tracks.size(), -1);
    if (fromLive_) {
        fromPlayback_ = playback_;
        fromRate_ = std::max(0.0f, controller_->states[static_cast<std::size_t>(state_)].speed);
        // Maps each new track to the old clip's track for the same value, or -1. New tracks LegL
        // and Tail against an old clip with only Tail give -1, 0.
        for (std::size_t i = 0; i < to->tracks.size(); ++i) {
            const AnimationTrack& a = to->tracks[i];
            for (std::size_t j = 0; j < from->tracks.size(); ++j) {
                const AnimationTrack& b = from->tracks[j];
                if (a.property == b.property && a.materialIndex == b.materialIndex && a.path == b.path &&
                    a.propertyName == b.propertyName) {
                    fromTrack_[i] = static_cast<int>(j);
                    break;
                }
            }
        }
    }
    fading_ = true;
    fadeElapsed_ = 0.0;
    fadeDuration_ = duration;
}

void Animator::AdvanceFade(double seconds) {
    if (!fading_) return;
    fadeElapsed_ += seconds;
    if (fromLive_) {
        fromPlayback_.Advance(seconds * fromRate_, fromFired_);
        // Events of the state being left are dropped during the fade.
        fromFired_.clear();
    }
}

void Animator::ApplyCurrentPose(const AnimationClip& clip, bool ambient) {
    // Checked before sampling, so the frame that completes the fade already shows the plain new
    // pose.
    if (fading_ && fadeElapsed_ + kSlack >= fadeDuration_) fading_ = false;
    if (!fading_) {
        ApplyPose(clip, playback_.sampleTime(), ambient);
        return;
    }
    // A crossfade is a change of what the model does, never ambient motion.
    blendFrom_ = fromPose_;
    const AnimationClip* from = fromPlayback_.clip();
    // Matched tracks follow the old clip as it moves; those at -1 keep their captured value.
    if (fromLive_ && from) {
        const float t = fromPlayback_.sampleTime();
        for (std::size_t i = 0; i < blendFrom_.size() && i < fromTrack_.size(); ++i) {
            if (fromTrack_[i] >= 0)
                blendFrom_[i] =
                    AnimationBinding::TrackValue(from->tracks[static_cast<std::size_t>(fromTrack_[i])], t);
        }
    }
    ApplyBlendedPose(clip, playback_.sampleTime(), blendFrom_, transitionWeight());
}

// Every type is kept as a number, so a bool or trigger holds when non-zero. Greater and Less
// exclude the threshold itself.
bool Animator::Holds(const AnimatorCondition& c) const {
    const double v = values_[static_cast<std::size_t>(c.parameter)];
    switch (c.mode) {
        case ConditionMode::If:
            return v != 0.0;
        case ConditionMode::IfNot:
            return v == 0.0;
        case ConditionMode::Greater:
            return v > c.threshold;
        case ConditionMode::Less:
            return v < c.threshold;
        case ConditionMode::Equals:
            return v == c.threshold;
        case ConditionMode::NotEqual:
            return v != c.threshold;
    }
    return false;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
    if (!t.hasExitTime) return true;
    const double now = playback_.normalizedTime();
    // In a loop an exit time below 1 comes round in each pass and counts only in the frame that
    // crosses it. For 0.75, going from 1.70 to 1.80 raises the floor from 0 to 1; going on to 1.90
    // does not, so a condition met then waits for 2.75.
    if (playback_.loops() && t.exitTime < 1.0) {
        const double before = playback_.previousNormalizedTime();
        return std::floor(now - t.exitTime + kSlack) > std::floor(before - t.exitTime + kSlack);
    }
    // Here the exit time stays reached once passed, so conditions may come true later.
    return now + kSlack >= t.exitTime;
}

// Any-state transitions go before the current state's own, each group in list order. Triggers are
// only read here; AdvanceAnimation clears them.
int Animator::FindTransition() const {
    const auto& transitions = controller_->transitions;
    auto holds = [&](const AnimatorTransition& t) {
        for (const AnimatorCondition& c : t.conditions) {
            if (!Holds(c)) return false;
        }
        // Without conditions the exit time alone decides, and with neither the transition holds at
        // once.
        return ExitTimeReached(t);
    };
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        if (t.from != AnimatorTransition::kAnyState) continue;
        // An any-state transition into the current state needs a trigger, which is used up when
        // taken. With a bool that stays true it would restart the state every frame.
        if (t.to == state_) {
            const bool usesTrigger =
                std::any_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) {
                    return controller_->parameters[static_cast<std::size_t>(c.parameter)].type ==
                           AnimatorParameterType::Trigger;
                });
            if (!usesTrigger) continue;
        }
        if (holds(t)) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        if (transitions[i].from == state_ && holds(transitions[i])) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace ew
