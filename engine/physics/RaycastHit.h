#pragma once
// RaycastHit: where a ray met a collider. `point` is on the box surface,
// `normal` the outward axis of the face it entered, `distance` the length along
// the (normalised) ray from its origin.
//
//   ew::RaycastHit hit;
//   if (ew::Physics::Raycast(from, {0, -1, 0}, hit, 1.5f) && IsGround(hit.collider)) ...
//
// The collider pointer is valid until objects are destroyed (the end of the
// frame); gameObject() and transform() are nullptr for an empty hit.

#include "engine/core/Math.h"

namespace ew {

class Collider;
class GameObject;
class Transform;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

}  // namespace ew
