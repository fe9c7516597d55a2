#pragma once
// Collision: what OnCollisionEnter tells each of the two objects whose solid
// colliders started to touch. Everything names the other side; the normal
// points from the other collider toward the receiving one, and the relative
// velocity is the receiver's body velocity minus the other's, both as they were
// in the step before the contact stopped them.
//
//   void OnCollisionEnter(ew::Collision& c) override {
//       if (c.gameObject->CompareTag("Player")) _collide = true;
//   }
//
// The pointers are valid during the call only; keep Refs to hold on to them.

#include "engine/core/Math.h"

namespace ew {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // its object
    Rigidbody* rigidbody = nullptr;    // its body, or nullptr for a cell
    Vector3 relativeVelocity{0.0f};
    Vector3 point{0.0f};   // middle of the touching area
    Vector3 normal{0.0f};  // unit axis, from the other toward the receiver
};

}  // namespace ew
