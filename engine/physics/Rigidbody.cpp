/*
 * Collects what game code asks of a body between physics steps: forces add up as an acceleration
 * or change the velocity at once, and a new position waits for the step. Joining and leaving the
 * physics world follows enable and disable. Changes of the sleep flag here go through one setter,
 * because the world keeps a count of its sleeping bodies.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace ew {

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// The copy starts with no physics world and slot 0, so it has to register through its own
// OnEnable.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour(other),
      velocity(other.velocity),
      mass(other.mass),
      drag(other.drag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      freezeRotation(other.freezeRotation),
      constraints(other.constraints),
      ambientMotion(other.ambientMotion) {}

Rigidbody::~Rigidbody() {
    if (physics_) physics_->Unregister(*this);
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!Finite(position)) {
        Log::Error("Rigidbody '", gameObject().Name(), "': MovePosition to a non-finite position refused");
        return;
    }
    // A second call before the step replaces the first.
    pendingPosition_ = position;
    hasPendingPosition_ = true;
    SetSleeping(false);
    restSteps_ = 0;
}

float Rigidbody::ForceMass() {
    if (mass > 0.0f && std::isfinite(mass)) return mass;
    if (!massWarned_) {
        massWarned_ = true;
        Log::Error("Rigidbody '", gameObject().Name(), "': mass ", mass, " is not positive; forces use 1");
    }
    return 1.0f;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Error("Rigidbody '", gameObject().Name(), "': a non-finite force refused");
        return;
    }
    // A zero force returns before WakeUp, so code that adds one every frame does not keep the body
    // awake.
    if (force == Vector3(0.0f)) return;
    switch (mode) {
        case ForceMode::Force:
            // A force of 10 on a mass of 2 adds 5 here; as an impulse it adds 5 to the velocity at
            // once.
            pendingAcceleration_ += force / ForceMass();
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / ForceMass();
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
    WakeUp();
}

void Rigidbody::SetSleeping(bool sleeping) {
    // Without this return a second Sleep() would count the same body twice.
    if (sleeping == sleeping_) return;
    sleeping_ = sleeping;
    if (physics_) physics_->sleepers_ += sleeping ? 1 : -1;
}

void Rigidbody::Sleep() {
    SetSleeping(true);
    // A velocity left over would wake the body at the next step.
    velocity = Vector3(0.0f);
    pendingAcceleration_ = Vector3(0.0f);
    restSteps_ = 0;
}

void Rigidbody::WakeUp() {
    SetSleeping(false);
    restSteps_ = 0;
}

void Rigidbody::DescribeFields(FieldTable& fields) {
    fields.Add("mass", mass);
    fields.Add("drag", drag);
    fields.Add("useGravity", useGravity);
    fields.Add("isKinematic", isKinematic);
    fields.Add("freezeRotation", freezeRotation);
    fields.Add("constraints", constraints);
    fields.Add("ambientMotion", ambientMotion);
}

void Rigidbody::OnEnable() {
    World* w = world();
    if (!w || w->IsAssets()) return;
    w->System<PhysicsWorld>().Register(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

}  // namespace ew
