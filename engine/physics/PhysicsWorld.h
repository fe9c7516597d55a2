#pragma once
// PhysicsWorld: the box physics of one World, run as its engine system at the
// physics point of every fixed step (made with world.System<PhysicsWorld>();
// colliders and bodies join it by themselves when enabled and leave when
// disabled, deactivated or destroyed).
//
// One step (FixedStep, after every FixedUpdate):
//   1. Pick up colliders moved by game code or animations since the last step.
//   2. Move the bodies, in the order they joined (see Rigidbody.h): gravity,
//      forces, drag, then axis-separated sweeps (y, x, z) against solid
//      colliders of other bodies and cells. A sweep covers the whole way of the
//      step, so nothing tunnels whatever the speed; a body stops flush at what it
//      meets and loses its speed along that axis. A solid box the body already
//      sits inside (a ghost cell that appeared around it) does not hold it.
//   3. Contacts, for every pair where at least one collider has a body:
//      - trigger pairs (one or both triggers) that overlap by more than a hair:
//        OnTriggerEnter(other) when they start, OnTriggerExit(other) when they
//        stop; a collider enabled or an object activated while overlapping
//        enters at the next step;
//      - solid pairs with at least one non-kinematic body whose boxes overlap or
//        share a face (not just an edge): OnCollisionEnter once, again only after
//        they have separated.
//      Both objects get the call, and so does the body's object when the collider
//      sits on a child of its body. Calls go to the enabled behaviours of active
//      objects, pairs in the order their colliders joined.
//   A collider disabled, or whose object is deactivated or destroyed, while in a
//   trigger pair reports the exit at once (from its OnDisable; within the
//   current dispatch when that happens inside a contact call). The object that
//   went inactive gets no call; the other side does.
//
// A world at rest costs next to nothing: colliders are looked at again only
// when their transform (or a parent's) moved (the world watches the
// transforms of colliders without a body, which list their moves in its log:
// Transform::Watch), when they joined since the last step, or when they
// belong to a body; a step in which nothing moved and no body is awake skips
// the contact search and keeps the contacts it had. A box resized by code
// (center, size) after its first step is seen when its object moves, or at
// SyncTransforms().
//
// Queries: Raycast (nearest hit), RaycastAll (every hit, nearest first) and
// OverlapBox see trigger colliders unless told not to. A ray that starts inside
// a box does not hit that box. Queries see moves made by game code from the
// next step, or from the first query of a new fixed step or frame pass;
// SyncTransforms() makes them see a move at once.
//
// Bad input: a zero or non-finite ray direction or origin hits nothing and logs
// an error (once per world); a non-positive or NaN distance hits nothing.
// Everything iterates in the order things joined, never by address, so a run
// repeats exactly.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/CellHash.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"

namespace ew {

class Rigidbody;
class World;

class PhysicsWorld final : public EngineSystem {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int Order() const override { return SystemOrder::Physics; }
    void FixedStep(World& world) override;
    void Shutdown(World& world) override;

    Vector3 gravity{0.0f, -9.81f, 0.0f};

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Collide);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance = kInfinity,
                                       LayerMask layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
    // The same into a caller's vector (cleared first), so a steady caller allocates nothing.
    std::size_t RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                           float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                           QueryTriggers triggers = QueryTriggers::Collide);
    // Colliders overlapping the box by more than a hair, in the order they joined.
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                      LayerMask layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);
    // Makes the queries see every transform as it is now.
    void SyncTransforms();

    std::size_t colliderCount() const { return slots_.size() - freeSlots_; }
    std::size_t bodyCount() const { return bodies_.size() - freeBodies_; }

    // Called by Collider and Rigidbody on enable and disable.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

private:
    friend class Rigidbody;  // keeps sleepers_

    struct Slot {
        Collider* collider = nullptr;  // nullptr: a freed slot
        std::uint32_t serial = 0;      // order of joining
        Bounds bounds;
        // What the bounds were made from; a step compares these to see a move.
        Matrix4 matrix{1.0f};
        Bounds local;
        Vector3 extent{0.0f};  // Collider::WorldExtent of local and matrix
        CellRange cells;
        // The cells a contact search around the box visits (cells a hair
        // beyond it: inside the occupied box, so later growth never changes
        // them); worked out with the bounds.
        CellRange near;
        Rigidbody* body = nullptr;
        std::uint32_t stamp = 0;  // last query that looked at it
        Transform* transform = nullptr;
        std::uint64_t placed = ~std::uint64_t(0);  // the transform's change stamp when `matrix` was read
        bool watched = false;                      // its transform lists its moves in moves_ (no body)
    };
    struct BodySlot {
        Rigidbody* body = nullptr;
        std::vector<std::uint32_t> colliders;  // its slots, in joining order
    };
    struct Pair {
        std::uint64_t key = 0;  // serials, lower first: sorts in joining order
        std::uint32_t a = 0, b = 0;
        bool trigger = false;
    };
    enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
    struct Event {
        EventKind kind = EventKind::TriggerEnter;
        Ref<Collider> a, b;
        Collision forA, forB;  // geometry only; who is who is filled in when delivered
    };

    void Sync(bool everything = false);
    void SyncIfStale();
    void MoveSlot(std::uint32_t index, const Bounds& bounds);
    CellRange NearRange(const Slot& slot) const;
    void Refresh(std::uint32_t index);
    void RefreshMoved(std::uint32_t index);
    void CheckSlot(std::uint32_t index);
    void UpdateWatch(std::uint32_t index);
    Rigidbody* FindBody(const Collider& collider) const;
    void RebuildBodyLists();
    void Compact();
    void StepBody(BodySlot& slot, float dt);
    void WakeTouching(const Bounds& box, const Rigidbody* except);
    void FindContacts();
    void AddPairEvent(EventKind kind, const Pair& pair);
    void DropPairsOf(std::uint32_t index);
    void Flush();
    void Deliver(const Event& event);
    bool PrepareRay(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& dir);
    template <class Visit>
    void WalkCells(const Vector3& origin, const Vector3& dir, float maxDistance, Visit&& visit);
    std::uint32_t NextStamp();

    World& world_;
    std::vector<Slot> slots_;
    std::size_t freeSlots_ = 0;
    std::vector<BodySlot> bodies_;
    std::size_t freeBodies_ = 0;
    int sleepers_ = 0;  // registered bodies asleep (kept by Rigidbody)
    CellHash hash_;
    std::vector<Pair> pairs_, newPairs_;
    std::vector<Event> events_;
    std::vector<RaycastHit> scratchHits_;
    std::uint32_t nextSerial_ = 1;
    std::uint32_t stamp_ = 0;
    bool bodyListsDirty_ = false;
    bool dispatching_ = false;
    bool tearingDown_ = false;
    bool syncValid_ = false;
    bool rayErrorLogged_ = false;
    std::int64_t syncFrame_ = -1, syncStep_ = -1;
    bool syncInStep_ = false;
    // Whether colliders joined or left or bodies changed since the last step
    // (then contacts are searched).
    std::vector<std::uint32_t> fresh_;  // slots that joined since the last step
    TransformMoveLog moves_;            // watched transforms that moved
    std::vector<Transform*> movedScratch_;
    bool membershipChanged_ = true;
    std::uint64_t restChanges_ = ~std::uint64_t(0);  // Transform::Changes() after the last step
};

}  // namespace ew
