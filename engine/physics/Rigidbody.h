#pragma once
// Rigidbody: makes its object (and the colliders on it and its children) a
// moving body of the physics world. Each physics step a body that is neither
// kinematic nor asleep takes gravity (-9.81 on y when useGravity), the forces
// added since the last step and its drag, then moves by velocity x step with
// axis-separated sweeps (y, then x, then z) against the solid colliders of
// other objects: it stops flush at what it meets and loses its speed along that
// axis, so a body standing on a cell keeps no downward speed. Rotation is never
// simulated.
//
//   body.velocity = {speed * sx, body.velocity.y, speed * sz};  // game code steers by velocity
//   body.AddForce(dir * speed, ew::ForceMode::Force);
//   body.Sleep();  ...  body.WakeUp();
//
// Kinematic bodies do not move by velocity or gravity; MovePosition (or the
// transform) places them, and they still carry their colliders' triggers.
//
// Sleep: a body whose velocity stayed below 0.005 and that did not move for 50
// steps (one second) falls asleep; Sleep() puts it to sleep at once and clears
// its velocity. A sleeping body does not move. It wakes on WakeUp(), when its
// velocity is non-zero at a step, on a force, on MovePosition, when a moving body
// runs into it or touches it, and when a solid collider it touches moves, is
// disabled or goes away (the cell under it vanished).
//
// ambientMotion: the body only keeps a scene alive (a flock crossing the
// sky), so the moves physics gives it count as ambient motion for the idle
// redraw (see AmbientMotion); how it moves is the same either way.
//
// Bad input: a non-positive mass counts as 1 for forces (with a logged error
// once per body); non-finite forces are refused with an error.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace ew {

class PhysicsWorld;

enum class ForceMode {
    Force,           // mass-dependent, spread over the next step: v += F / m * dt
    Acceleration,    // v += a * dt at the next step
    Impulse,         // v += J / m at once
    VelocityChange,  // v += dv at once
};

// Bits of Rigidbody::constraints. Position bits hold that world axis still;
// rotation bits are kept for scene files (rotation is never simulated).
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody : public Behaviour {
public:
    Rigidbody() = default;
    // A copy takes the settings and velocity, not sleep or pending forces.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    Vector3 velocity{0.0f};
    float mass = 1.0f;
    float drag = 0.0f;  // share of the speed lost per second (v *= 1 - drag * dt)
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    int constraints = RigidbodyConstraints::None;
    // A decorative body (a flock crossing the sky): the moves the physics
    // step gives it are ambient motion (see AmbientMotion), which the quiet
    // game draws at a reduced rate. Its physics is the same either way.
    bool ambientMotion = false;

    Vector3 position() const;
    // Places the body at the next physics step (no sweep: a teleport). Meant
    // for kinematic bodies; a dynamic body is placed the same way.
    void MovePosition(const Vector3& position);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const { return sleeping_; }

    // Scene values: "mass", "drag", "useGravity", "isKinematic", "freezeRotation", "constraints",
    // "ambientMotion".
    void DescribeFields(FieldTable& fields) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    float ForceMass();
    void SetSleeping(bool sleeping);  // keeps the physics world's count of sleepers

    PhysicsWorld* physics_ = nullptr;
    std::uint32_t slot_ = 0;
    Vector3 pendingAcceleration_{0.0f};  // forces and accelerations for the next step
    Vector3 pendingPosition_{0.0f};
    bool hasPendingPosition_ = false;
    bool sleeping_ = false;
    bool massWarned_ = false;
    int restSteps_ = 0;
    Vector3 stepVelocity_{0.0f};  // the velocity of the last step before contacts cut it
};

}  // namespace ew
