#pragma once
// Collider: the shape of an object for the physics world (abstract; our world
// has only boxes, see BoxCollider). A collider is solid, or a trigger that
// reports what enters and leaves it instead of blocking. Its enabled flag is
// the behaviour's: an enabled collider on an active object is part of its
// world's PhysicsWorld, a disabled one is not (and ends its contacts at once).
// Its layer is its object's layer.
//
//   auto& box = cell.AddComponent<ew::BoxCollider>();
//   box.isTrigger = true;
//   if (ew::Rigidbody* body = box.attachedRigidbody()) ...
//
// Subclasses describe their box in local space (localBox()). A collider on an object of
// an asset world (a template) never joins a physics world.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/physics/Bounds.h"

namespace ew {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
public:
    Collider() { SkipFrameCalls(); }
    // A copy takes the settings, not the place in a physics world.
    Collider(const Collider& other);
    ~Collider() override;

    // Triggers are passed through by bodies and report enter and exit.
    bool isTrigger = false;

    // The box the collider fills in its object's local space.
    virtual Bounds localBox() const = 0;
    // The axis-aligned box it fills in world space now (a box turned other than
    // by quarter turns is taken by the box around it).
    Bounds bounds() const;
    static Bounds WorldBox(const Bounds& local, const Matrix4& localToWorld);
    // The half size of that box on the world's axes (its centre is the
    // matrix times the local centre): WorldBox is centre -+ this.
    static Vector3 WorldExtent(const Bounds& local, const Matrix4& matrix);

    // The body that moves this collider: the nearest enabled Rigidbody on this
    // object or a parent on an active object, or nullptr.
    Rigidbody* attachedRigidbody() const;
    int layer() const;
    // Part of a physics world now (enabled, on an active object).
    bool IsRegistered() const { return physics_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    std::uint32_t slot_ = 0;
};

}  // namespace ew
