/*
 * Static entry points that look up the current world's PhysicsWorld afresh on each call and pass
 * the arguments on unchanged. No pointer is kept between calls, so a change of world takes effect
 * with the next query. Defaults for distance, layers and triggers are filled in by the
 * declarations, before control gets here.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"

namespace ew {

PhysicsWorld* Physics::Current() {
    World* world = World::Current();
    return world ? world->FindSystem<PhysicsWorld>() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggers triggers) {
    // Cleared before the lookup, so a hit reused from an earlier call holds no old collider when
    // there is no physics to ask.
    hit = RaycastHit{};
    PhysicsWorld* physics = Current();
    return physics && physics->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, LayerMask layerMask, QueryTriggers triggers) {
    PhysicsWorld* physics = Current();
    if (!physics) return {};
    return physics->RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           LayerMask layerMask, QueryTriggers triggers) {
    PhysicsWorld* physics = Current();
    if (!physics) return {};
    return physics->OverlapBox(center, halfExtents, layerMask, triggers);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* physics = Current()) physics->SyncTransforms();
}

}  // namespace ew
