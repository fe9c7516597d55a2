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
