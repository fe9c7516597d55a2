#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace ew {

Collider::Collider(const Collider& other) : Behaviour(other), isTrigger(other.isTrigger) {}

Collider::~Collider() {
    // Destroys disable first; this only guards against a collider torn down
    // some other way, so the physics world never keeps a dangling slot.
    if (physics_) physics_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body && body->isActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    return WorldBox(localBox(), transform().localToWorldMatrix());
}

Bounds Collider::WorldBox(const Bounds& local, const Matrix4& m) {
    const Vector3 worldCenter = Vector3(m * Vector4(local.center(), 1.0f));
    const Vector3 extent = WorldExtent(local, m);
    return {worldCenter - extent, worldCenter + extent};
}

Vector3 Collider::WorldExtent(const Bounds& local, const Matrix4& m) {
    // The axis-aligned extent of the turned and scaled box: each world axis
    // takes the absolute contributions of the three local half sizes.
    const Vector3 half = glm::abs(local.extents());
    Vector3 extent(0.0f);
    for (int column = 0; column < 3; ++column)
        extent += glm::abs(Vector3(m[column])) * half[column];
    return extent;
}

int Collider::layer() const {
    return gameObject().layer();
}

void Collider::OnEnable() {
    World* w = world();
    if (!w || w->IsAssets()) return;
    w->System<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

}  // namespace ew
