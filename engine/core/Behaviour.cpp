#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace ew {

Behaviour::Behaviour(const Behaviour& other)
    : Component(other), frameCalls_(other.frameCalls_), enabled_(other.enabled_) {}

Behaviour::~Behaviour() {
    // A routine never outlives the behaviour it runs on. (Destroys happen at
    // the end of the frame, when no routine is on the stack, so every one of
    // them can be retired here.)
    StopAllRoutines();
    for (RoutineRecord* record : routines_)
        record->owner = nullptr;
    routines_.clear();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (World* w = world()) w->OnBehaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && onEnableCalled_;
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    World* w = world();
    if (!w || w->IsAssets() || !gameObject().activeInHierarchy()) {
        Log::Error("routine not started: object '", world() ? gameObject().Name() : std::string("?"),
                   "' is not active");
        return {};
    }
    return w->routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (RoutineRecord* record : routines_) {
        if (record->id == handle.id) {
            record->scheduler->Stop(*record);
            return;
        }
    }
}

void Behaviour::StopAllRoutines() {
    const std::vector<RoutineRecord*> running = routines_;
    for (RoutineRecord* record : running)
        record->scheduler->Stop(*record);
}

bool Behaviour::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    for (const RoutineRecord* record : routines_) {
        if (record->id == handle.id) return record->alive && !record->stopped;
    }
    return false;
}

}  // namespace ew
