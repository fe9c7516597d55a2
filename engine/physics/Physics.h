#pragma once
// Physics: the ray casts and box overlaps of the current world (World::Current()),
// as game code calls them. Each call goes to that world's PhysicsWorld; with no
// current world or no physics in it, nothing is hit.
//
//   ew::RaycastHit hit;
//   if (ew::Physics::Raycast(pos + ew::Vector3(0, 0.5f, 0), {0, -1, 0}, hit, 0.6f)) ...
//   for (const ew::RaycastHit& h : ew::Physics::RaycastAll(ray.origin, ray.direction)) ...
//
// See PhysicsWorld.h for what a ray hits (triggers too unless told not to, never
// the box it starts in) and for bad input.

#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace ew {

class Physics {
public:
    static constexpr float kInfinity = PhysicsWorld::kInfinity;
    static constexpr LayerMask DefaultRaycastLayers = kDefaultRaycastLayers;
    static constexpr LayerMask AllLayers = kAllLayers;
    static constexpr int IgnoreRaycastLayer = kIgnoreRaycastLayer;

    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, LayerMask layerMask = DefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Collide);
    // Whether anything is hit at all.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        LayerMask layerMask = DefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              LayerMask layerMask = DefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             LayerMask layerMask = AllLayers,
                                             QueryTriggers triggers = QueryTriggers::Collide);
    static void SyncTransforms();
    // The current world's physics, or nullptr.
    static PhysicsWorld* Current();
};

}  // namespace ew
