#pragma once
// Behaviour: a component that takes part in the frame loop. Override the
// calls you need; the engine makes them in this order for each behaviour:
//
//   Awake        once, when its object is first active in the hierarchy
//   OnEnable     each time it becomes enabled on an active object
//   Start        once, before its first FixedUpdate/Update/LateUpdate
//   FixedUpdate  every physics step (0.02 s of game time)
//   Update       every frame;  LateUpdate after Update and animation
//   OnDisable    when disabled, deactivated or destroyed while enabled
//   OnDestroy    once, when destroyed (only if it was ever awake)
//
// Contacts (OnTriggerEnter/Exit, OnCollisionEnter) come after the physics
// step; pointer enter/exit from the interface. Deactivating the object stops
// the behaviour's routines; disabling only the behaviour does not.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineRecord.h"

namespace ew {

class Collider;
struct Collision;
struct PointerEvent;

class Behaviour : public Component {
public:
    Behaviour() = default;
    // A copy takes the settings, not the run-time state (routines, started).
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*collision*/) {}
    virtual void OnPointerEnter(PointerEvent& /*event*/) {}
    virtual void OnPointerExit(PointerEvent& /*event*/) {}

    // Runs the routine on this behaviour up to its first wait. Refused, with
    // an error, when the object is not active.
    RoutineHandle StartRoutine(Routine routine);
    // Ends a routine of this behaviour; an empty or ended handle is ignored.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RoutineCount() const { return routines_.size(); }

protected:
    // Engine components that never use FixedUpdate, Update or LateUpdate
    // (colliders, renderers, lights) call this in their constructor, so the
    // frame loop does not visit the thousands of them a board holds.
    void SkipFrameCalls() { frameCalls_ = false; }

private:
    friend class World;
    friend class RoutineScheduler;

    bool frameCalls_ = true;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // between OnEnable and OnDisable
    bool startQueued_ = false;
    std::size_t updateSlot_ = 0;  // index in the world's list of enabled behaviours
    std::vector<RoutineRecord*> routines_;
};

}  // namespace ew
