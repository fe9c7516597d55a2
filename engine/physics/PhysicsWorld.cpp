/*
 * Keeps a world-space box for each registered collider in a cell hash, moves bodies against those
 * boxes in fixed steps, and turns the contacts into trigger and collision calls. A step compacts
 * the slot tables, syncs boxes from transforms, moves the bodies, finds contacts and then flushes
 * events, in that order. The hash, the pairs, the body lists and the colliders themselves refer to
 * slots by index, so code that renumbers slots must update them all. Ray and box queries bring the
 * boxes up to date when needed and then search the same hash.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/AmbientMotion.h"
#include "engine/core/FrameClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace ew {

namespace {

// Overlap smaller than this is rounding, not contact: a hero standing on a cell
// touches it and does not overlap it.
constexpr float kSkin = 1e-4f;
// Solid boxes closer than this touch (for collision enter and for waking).
constexpr float kContact = 1e-3f;
// A body slower than this that did not move is at rest; after kRestSteps such
// steps it sleeps.
constexpr float kRestSpeed = 0.005f;
constexpr float kRestMove = 1e-5f;
constexpr int kRestSteps = 50;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Face or volume contact: within kContact on every axis, and really overlapping
// on at least two of them (boxes that meet along an edge only do not touch).
bool Touching(const Bounds& a, const Bounds& b) {
    int overlapping = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // Positive is the distance between the boxes on this axis, negative is minus the depth of
        // their overlap. Spans 0 to 1 and 1 to 2 give 0: within kContact, but not counted as
        // overlapping.
        const float gap = std::max(a.min[axis] - b.max[axis], b.min[axis] - a.max[axis]);
        if (gap > kContact) return false;
        if (gap < -kSkin) ++overlapping;
    }
    return overlapping >= 2;
}

// Entry of a ray into a box: false when it misses, when the box is behind, or
// when the origin is inside the box (a ray never hits the box it starts in).
bool EnterBox(const Vector3& origin, const Vector3& dir, const Bounds& box, float& t, int& axis) {
    // near is the latest entry and far the earliest exit over the axes seen so far; the ray is
    // inside the box between the two. From x = 0 along +x, a box spanning 2 to 3 in x ends with
    // near 2, far 3 and axis 0.
    float near = -PhysicsWorld::kInfinity, far = PhysicsWorld::kInfinity;
    axis = -1;
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to these two faces never crosses them, so it stays between them or
        // misses. Dividing by this zero would give infinities or NaN.
        if (dir[a] == 0.0f) {
            if (origin[a] < box.min[a] || origin[a] > box.max[a]) return false;
            continue;
        }
        const float inv = 1.0f / dir[a];
        float t1 = (box.min[a] - origin[a]) * inv;
        float t2 = (box.max[a] - origin[a]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > near) {
            near = t1;
            axis = a;
        }
        far = std::min(far, t2);
        if (near > far) return false;
    }
    // A negative near means the entry lies before the origin, so the box is around it or behind
    // it. An origin exactly on a face, looking in, gives 0 and counts as a hit.
    if (near < 0.0f || axis < 0) return false;
    t = near;
    return true;
}

bool Accepts(const Collider& c, LayerMask mask, QueryTriggers triggers) {
    if (triggers == QueryTriggers::Ignore && c.isTrigger) return false;
    return LayerInMask(c.gameObject().layer(), mask);
}

// Orders hits by distance and then by serial, so boxes hit at the same distance come in joining
// order and not in the order in which cells list them.
bool HitBefore(const RaycastHit& a, std::uint32_t serialA, const RaycastHit& b, std::uint32_t serialB) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return serialA < serialB;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered forgets this world, so nothing dangles.
    for (Slot& slot : slots_) {
        // A freed slot stays in the array with a null collider until Compact squeezes it out, so
        // loops over slots_ have to skip it.
        if (!slot.collider) continue;
        slot.collider->physics_ = nullptr;
        if (slot.watched) slot.transform->Unwatch(moves_);
    }
    for (BodySlot& slot : bodies_) {
        if (slot.body) slot.body->physics_ = nullptr;
    }
}

void PhysicsWorld::Shutdown(World& /*world*/) {
    // The world is being torn down: colliders still leave, but nobody is told.
    tearingDown_ = true;
    // Events still waiting are dropped. From here on Flush clears instead of delivering, and
    // FixedStep returns at once.
    events_.clear();
}

// ---- Membership --------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBody(const Collider& collider) const {
    // Climbs from the collider's own object to the root and takes the nearest body registered
    // here. A body that is not registered in this world is passed over as if it were absent.
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body && body->physics_ == this) return body;
        }
    }
    return nullptr;
}

// Puts the collider in a new slot at the end of the array. Freed slots are not reused, so array
// order stays joining order. A collider from another world leaves that one first; one already here
// is left as it is.
void PhysicsWorld::Register(Collider& collider) {
    if (collider.physics_ == this) return;
    if (collider.physics_) collider.physics_->Unregister(collider);
    const auto index = static_cast<std::uint32_t>(slots_.size());
    Slot& slot = slots_.emplace_back();
    slot.collider = &collider;
    // The serial stays with the collider when Compact gives its slot a new index, so pair keys and
    // tie-breaks made from serials remain right.
    slot.serial = nextSerial_++;
    slot.matrix = collider.transform().localToWorldMatrix();
    // The stamp that goes with the matrix just read. CheckSlot takes an equal stamp as proof that
    // the transform has not moved since.
    slot.placed = collider.transform().changeStamp();
    slot.local = collider.localBox();
    slot.extent = Collider::WorldExtent(slot.local, slot.matrix);
    slot.bounds = Collider::WorldBox(slot.local, slot.matrix);
    slot.cells = CellHash::RangeOf(slot.bounds);
    hash_.Insert(index, slot.cells);
    // Large boxes are left out of the occupied box, so one huge floor does not lengthen the
    // stretch of cells that WalkCells has to cross.
    if (!slot.cells.large) hash_.Grow(slot.bounds);
    // Worked out after Grow, so that the occupied box already holds this one when the range is
    // clipped by it.
    slot.near = hash_.QueryRange(slot.bounds.Expanded(kContact));
    slot.body = FindBody(collider);
    if (slot.body) bodyListsDirty_ = true;
    slot.transform = &collider.transform();
    collider.physics_ = this;
    collider.slot_ = index;
    UpdateWatch(index);
    fresh_.push_back(index);
    membershipChanged_ = true;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.physics_ != this) return;
    const std::uint32_t index = collider.slot_;
    Slot& slot = slots_[index];
    // Box and body are copied before the slot is wiped, because waking the neighbours needs both
    // afterwards.
    const Bounds was = slot.bounds;
    Rigidbody* body = slot.body;
    hash_.Remove(index, slot.cells);
    // Must run while the slot still holds its collider: a TriggerExit event takes its collider
    // from the slot. After the wipe it would refer to nothing and Deliver would drop it.
    DropPairsOf(index);
    if (slot.watched) slot.transform->Unwatch(moves_);
    slot = Slot{};
    ++freeSlots_;
    collider.physics_ = nullptr;
    if (body) bodyListsDirty_ = true;
    membershipChanged_ = true;
    // What stood on a solid collider that went away must fall.
    if (!collider.isTrigger) WakeTouching(was, body);
    // Makes the next query sync again even within the same frame and step.
    syncValid_ = false;
    // Comes last, because delivery runs game code that may register or remove colliders. Inside a
    // running dispatch it returns at once and the outer loop delivers the exit.
    Flush();
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.physics_ == this) return;
    if (body.physics_) body.physics_->Unregister(body);
    body.physics_ = this;
    // sleepers_ counts the registered bodies that are asleep, and WakeTouching returns early when
    // it is zero. A body that joins already asleep therefore has to be counted here.
    if (body.sleeping_) ++sleepers_;
    body.slot_ = static_cast<std::uint32_t>(bodies_.size());
    bodies_.push_back(BodySlot{&body, {}});
    membershipChanged_ = true;
    // Colliders already in the world below this body are now carried by it.
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>(true)) {
        if (c->physics_ != this) continue;
        // Searched for and not simply set to this body, because a nearer body between the two
        // keeps the collider.
        slots_[c->slot_].body = FindBody(*c);
        UpdateWatch(c->slot_);
    }
    bodyListsDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (body.physics_ != this) return;
    // Emptied in place, so the slot_ of the other bodies stays right. Compact closes the gap
    // later.
    bodies_[body.slot_] = BodySlot{};
    ++freeBodies_;
    membershipChanged_ = true;
    if (body.sleeping_) --sleepers_;
    // Must be null before the loop below: FindBody then passes this body over and finds the next
    // one further up, or none.
    body.physics_ = nullptr;
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>(true)) {
        if (c->physics_ != this) continue;
        slots_[c->slot_].body = FindBody(*c);
        UpdateWatch(c->slot_);
    }
    bodyListsDirty_ = true;
}

// Brings the watch in line with slot.body, so it has to follow each change of body. It does
// nothing when the watch is already as it should be, which keeps Watch and Unwatch calls paired.
void PhysicsWorld::UpdateWatch(std::uint32_t index) {
    // Bodies' colliders are looked at every step; the others only when their
    // transform lists a move.
    Slot& slot = slots_[index];
    const bool watch = slot.collider && !slot.body;
    if (watch == slot.watched) return;
    slot.watched = watch;
    if (watch) {
        slot.transform->Watch(moves_);
    } else {
        slot.transform->Unwatch(moves_);
    }
}

// Lists the collider slots of each body in slot order, which is joining order. It relies on
// slot.body being null or a registered body with a current slot_, because that is the index it
// writes to.
void PhysicsWorld::RebuildBodyLists() {
    for (BodySlot& b : bodies_)
        b.colliders.clear();
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (slot.collider && slot.body) bodies_[slot.body->slot_].colliders.push_back(i);
    }
    bodyListsDirty_ = false;
}

// Slots are squeezed out only when more than 64 are free and they make up over half of the array:
// 70 free of 200 stay, 110 free of 200 shrink it to 90. The body table follows the same pattern
// with 16.
void PhysicsWorld::Compact() {
    // Freed slots pile up as cells vanish and return; squeeze them out between
    // steps, keeping the joining order, and list everything afresh.
    if (freeSlots_ > 64 && freeSlots_ * 2 > slots_.size()) {
        // Maps old index to new. Freed slots keep 0, so an entry in fresh_ whose collider has left
        // maps to slot 0, which only gets one more check.
        std::vector<std::uint32_t> moved(slots_.size(), 0);
        std::uint32_t out = 0;
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].collider) continue;
            moved[i] = out;
            slots_[i].collider->slot_ = out;
            // out never runs ahead of i, so a slot is copied down only over one that was already
            // moved or freed.
            slots_[out++] = slots_[i];
        }
        slots_.resize(out);
        freeSlots_ = 0;
        for (std::uint32_t& f : fresh_)
            f = moved[f];
        // Unregister dropped the pairs of freed slots, so both ends have a new index here. The
        // pairs also stay sorted, as their keys are made of serials.
        for (Pair& p : pairs_) {
            p.a = moved[p.a];
            p.b = moved[p.b];
        }
        // The hash lists slot indices, and these may all have changed, so it is filled from
        // scratch.
        hash_.Clear();
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            hash_.Insert(i, slots_[i].cells);
            if (!slots_[i].cells.large) hash_.Grow(slots_[i].bounds);
        }
        bodyListsDirty_ = true;
    }
    if (freeBodies_ > 16 && freeBodies_ * 2 > bodies_.size()) {
        std::uint32_t out = 0;
        for (BodySlot& b : bodies_) {
            if (!b.body) continue;
            b.body->slot_ = out;
            bodies_[out++] = std::move(b);
        }
        bodies_.resize(out);
        freeBodies_ = 0;
        // The moves above need not preserve the collider lists, least of all when an entry is
        // moved onto itself, so they are built again before use.
        bodyListsDirty_ = true;
    }
}

// ---- Keeping up with transforms ------------------------------------------------

CellRange PhysicsWorld::NearRange(const Slot& slot) const {
    // A box listed in cells lies inside the occupied box, which only grows:
    // the range worked out with its bounds is the one a query would find now.
    // A large box is clipped by the occupied box as it is now.
    return slot.cells.large ? hash_.QueryRange(slot.bounds.Expanded(kContact)) : slot.near;
}

// Gives a slot new bounds, lists it again in the hash if its cells changed, and wakes what it used
// to touch. Equal bounds return at once, so a box that was recomputed but did not change wakes
// nobody.
void PhysicsWorld::MoveSlot(std::uint32_t index, const Bounds& bounds) {
    Slot& slot = slots_[index];
    if (slot.bounds == bounds) return;
    const Bounds was = slot.bounds;
    slot.bounds = bounds;
    const CellRange cells = CellHash::RangeOf(bounds);
    if (!(cells == slot.cells)) {
        // Removed with the old range, before slot.cells is overwritten. Afterwards the hash would
        // look for it in the wrong cells.
        hash_.Remove(index, slot.cells);
        slot.cells = cells;
        hash_.Insert(index, cells);
    }
    if (!cells.large) hash_.Grow(bounds);
    slot.near = hash_.QueryRange(bounds.Expanded(kContact));
    // The old box is the one that matters here: a sleeper that stood on this collider may have
    // lost its support. The collider's own body is passed over, and triggers support nothing.
    if (!slot.collider->isTrigger) WakeTouching(was, slot.body);
}

// Reads the transform and the local box again and rebuilds the world box as centre plus and minus
// extent. RefreshMoved builds it the same way, so the same input gives equal bounds and MoveSlot
// can tell that nothing moved.
void PhysicsWorld::Refresh(std::uint32_t index) {
    Slot& slot = slots_[index];
    slot.matrix = slot.transform->localToWorldMatrix();
    slot.placed = slot.transform->changeStamp();
    slot.local = slot.collider->localBox();
    slot.extent = Collider::WorldExtent(slot.local, slot.matrix);
    const Vector3 centre = Vector3(slot.matrix * Vector4(slot.local.center(), 1.0f));
    MoveSlot(index, {centre - slot.extent, centre + slot.extent});
}

void PhysicsWorld::RefreshMoved(std::uint32_t index) {
    // A body placed by the step itself: its box was read at this step's Sync
    // and no game code ran since. When only the translation changed, so does
    // only the centre (the extent comes from the other columns alone).
    Slot& slot = slots_[index];
    const Matrix4& m = slot.transform->localToWorldMatrix();
    // The translation is in the fourth column, so comparing the bytes of the first three leaves it
    // out. The comparison is bitwise: 0 and -0 count as different, which costs no more than
    // working out the extent again.
    const bool turned = std::memcmp(&m, &slot.matrix, 3 * sizeof(Vector4)) != 0;
    slot.matrix = m;
    // Stored so that the next CheckSlot sees the step's own move as already dealt with.
    slot.placed = slot.transform->changeStamp();
    if (turned) slot.extent = Collider::WorldExtent(slot.local, slot.matrix);
    const Vector3 centre = Vector3(slot.matrix * Vector4(slot.local.center(), 1.0f));
    MoveSlot(index, {centre - slot.extent, centre + slot.extent});
}

void PhysicsWorld::CheckSlot(std::uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.collider) return;
    // The same change stamp as when the matrix was read: it has not moved.
    const bool placed = slot.transform->changeStamp() == slot.placed;
    // The local box can change while the transform stands still, so it is compared even when the
    // stamp is the same.
    if (placed && slot.collider->localBox() == slot.local) return;
    if (!placed && slot.transform->localToWorldMatrix() == slot.matrix &&
        slot.collider->localBox() == slot.local) {
        // Something touched the transform but the matrix came out the same. Taking over the stamp
        // lets the next check stop at the cheap test again.
        slot.placed = slot.transform->changeStamp();
        return;
    }
    Refresh(index);
    // A move may come with a new parent, and so a new body.
    Rigidbody* body = FindBody(*slot.collider);
    if (body != slot.body) {
        slot.body = body;
        bodyListsDirty_ = true;
        UpdateWatch(index);
    }
}

void PhysicsWorld::Sync(bool everything) {
    if (bodyListsDirty_) RebuildBodyLists();
    // Boxes of colliders that just joined may still be set by their maker's
    // code; bodies' colliders are looked at every time; the others when their
    // transform listed a move.
    for (std::uint32_t i : fresh_) {
        // The size test matters after Compact has emptied the array: indices of colliders that
        // left were mapped to 0, and there is no slot 0 then.
        if (i < slots_.size()) CheckSlot(i);
    }
    for (const BodySlot& b : bodies_) {
        for (std::uint32_t c : b.colliders)
            CheckSlot(c);
    }
    // The log is swapped out before it is read, so moves listed while the loop runs land in
    // moves_.moved and not in the list being walked.
    movedScratch_.clear();
    movedScratch_.swap(moves_.moved);
    for (Transform* moved : movedScratch_) {
        moved->TakeFromLog();
        moved->localToWorldMatrix();  // clean again, so its next move is listed
        // One object can carry several colliders, so the search does not stop at the first.
        for (const auto& component : moved->gameObject().components()) {
            auto* collider = dynamic_cast<Collider*>(component.get());
            if (collider && collider->physics_ == this) CheckSlot(collider->slot_);
        }
    }
    // Finds what the lists above miss, such as a new local box on a collider that has no body, has
    // not moved and did not just join.
    if (everything) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            CheckSlot(i);
    }
    const FrameClock& clock = world_.clock();
    syncFrame_ = clock.frameCount;
    syncStep_ = clock.fixedStepCount;
    syncInStep_ = clock.inFixedStep;
    syncValid_ = true;
}

// Many queries at the same frame, step and phase share one sync. In return, something moved after
// that sync is not seen by later queries at the same moment, unless syncValid_ was cleared or
// SyncTransforms is called.
void PhysicsWorld::SyncIfStale() {
    const FrameClock& clock = world_.clock();
    if (syncValid_ && syncFrame_ == clock.frameCount && syncStep_ == clock.fixedStepCount &&
        syncInStep_ == clock.inFixedStep) {
        return;
    }
    Sync();
}

void PhysicsWorld::SyncTransforms() {
    Sync(true);
}

// Wakes sleeping bodies that have a solid collider within kContact of the box. except is the body
// that the box itself belongs to; null passes over nobody.
void PhysicsWorld::WakeTouching(const Bounds& box, const Rigidbody* except) {
    if (sleepers_ == 0) return;  // nobody to wake: most steps while things fall
    if (bodyListsDirty_) RebuildBodyLists();
    for (BodySlot& b : bodies_) {
        if (!b.body || !b.body->sleeping_ || b.body == except) continue;
        for (std::uint32_t c : b.colliders) {
            const Slot& slot = slots_[c];
            if (!slot.collider->isTrigger && slot.bounds.Expanded(kContact).Overlaps(box, 0.0f)) {
                b.body->WakeUp();
                // One touching collider is enough to wake the body, so its others need no test.
                break;
            }
        }
    }
}

// ---- The step -------------------------------------------------------------------

void PhysicsWorld::FixedStep(World& /*world*/) {
    if (tearingDown_) return;
    // Goes first, because it renumbers slots and marks the body lists dirty; Sync then rebuilds
    // them before anything uses an index from them.
    Compact();
    Sync();
    // Sync may have given a moved collider another body, and StepBody reads its colliders from
    // these lists.
    if (bodyListsDirty_) RebuildBodyLists();
    const float dt = static_cast<float>(FrameClock::kFixedStep);
    // Read before any body moves. A difference from restChanges_ shows changes since the last
    // step's bodies moved; a later difference from this value shows changes made by the loop
    // below.
    const std::uint64_t changesBefore = Transform::Changes();
    bool anyAwake = false;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        if (!bodies_[i].body) continue;
        StepBody(bodies_[i], dt);
        const Rigidbody& b = *bodies_[i].body;
        // A kinematic body keeps the contact search going in each step, whether it is marked as
        // sleeping or not.
        if (!b.sleeping_ || b.isKinematic) anyAwake = true;
    }
    // At rest (no body awake, nothing moved or joined since the last step)
    // the contacts cannot have changed: keep them and skip the search.
    const bool still = !anyAwake && !membershipChanged_ && fresh_.empty() &&
                       Transform::Changes() == changesBefore && changesBefore == restChanges_;
    // Taken before Flush, so whatever a contact call moves counts as a change in the next step.
    restChanges_ = Transform::Changes();
    if (!still) FindContacts();
    // This flag and fresh_ are reset before Flush, so a collider that joins or leaves during a
    // contact call still counts for the next step.
    membershipChanged_ = false;
    fresh_.clear();
    const bool any = !events_.empty();
    Flush();
    // Contact calls may have moved things; the next query looks again.
    if (any) syncValid_ = false;
}

// Moves one body: pending position first, then velocity, then a sweep along each axis that stops
// at the nearest solid box. Other bodies are met where they stand now, so those earlier in bodies_
// have already made their move.
void PhysicsWorld::StepBody(BodySlot& entry, float dt) {
    Rigidbody& body = *entry.body;
    Transform& transform = body.transform();
    // Lives until the function returns, so each SetPosition below happens inside the scope.
    std::optional<AmbientMotion::Scope> decorative;
    if (body.ambientMotion) decorative.emplace();
    // Contact events report this value. A body that returns early below reports zero, even a
    // kinematic one that was just placed somewhere else.
    body.stepVelocity_ = Vector3(0.0f);
    // A pending position is taken without a sweep: the body goes straight there, whatever lies
    // between. Its boxes are refreshed at once because the sweep below starts from them.
    if (body.hasPendingPosition_) {
        body.hasPendingPosition_ = false;
        transform.SetPosition(body.pendingPosition_);
        for (std::uint32_t c : entry.colliders)
            RefreshMoved(c);
    }
    if (body.isKinematic) {
        // Dropped and not saved up, so a body that stops being kinematic does not get it all at
        // once.
        body.pendingAcceleration_ = Vector3(0.0f);
        return;
    }
    if (body.sleeping_) {
        // Both must be exactly zero to stay asleep. Gravity is left out of the test, or a body
        // that uses it could not stay asleep.
        if (body.velocity == Vector3(0.0f) && body.pendingAcceleration_ == Vector3(0.0f)) return;
        body.WakeUp();
    }

    // The velocity is updated first and the new value moves the body. With gravity.y at -10 and a
    // step of 0.02, a body at rest gets v.y = -0.2 and falls 0.004 in its first step.
    Vector3 v = body.velocity;
    if (body.useGravity) v += gravity * dt;
    v += body.pendingAcceleration_ * dt;
    body.pendingAcceleration_ = Vector3(0.0f);
    // Held at 0 from below: a drag of 100 with a step of 0.02 would give a factor of -1 and turn
    // the body round.
    if (body.drag > 0.0f) v *= std::max(0.0f, 1.0f - body.drag * dt);
    // Frozen axes are cleared after gravity, acceleration and drag, so none of these can bring
    // speed back. The sweep then skips such an axis because its distance is 0.
    if (body.constraints & RigidbodyConstraints::FreezePositionX) v.x = 0.0f;
    if (body.constraints & RigidbodyConstraints::FreezePositionY) v.y = 0.0f;
    if (body.constraints & RigidbodyConstraints::FreezePositionZ) v.z = 0.0f;
    // Caught here, because a NaN or infinite velocity would go on into the position, the bounds
    // and the cells worked out from them.
    if (!Finite(v)) {
        Log::Error("Rigidbody '", body.gameObject().Name(), "': velocity is not finite; stopped");
        v = Vector3(0.0f);
    }
    // Kept before the sweep zeroes blocked axes, so a collision reports the speed on arrival: a
    // body landing at 5 ends with velocity.y = 0, but stepVelocity_.y is still -5.
    body.stepVelocity_ = v;

    const Vector3 start = transform.position();
    Vector3 pos = start;
    // Vertical first: a body on a cell settles onto it before it walks, so the
    // cell under it never blocks the horizontal sweeps.
    static constexpr int kAxes[3] = {1, 0, 2};
    for (int axis : kAxes) {
        const float d = v[axis] * dt;
        if (d == 0.0f) continue;
        // The signed distance the body may go. Each nearer obstacle shortens it, and flush and
        // hitBody belong to the obstacle that shortened it last.
        float allowed = d;
        bool blocked = false;
        float flush = 0.0f;  // the position that puts the body against what blocks it
        Rigidbody* hitBody = nullptr;
        for (std::uint32_t c : entry.colliders) {
            const Slot& own = slots_[c];
            if (own.collider->isTrigger) continue;
            // own.bounds still stands at start while pos already includes the axes done before, so
            // the box is shifted to match. After a fall of 0.1, the sweep along x uses a box that
            // is 0.1 lower.
            const Vector3 shift = pos - start;
            const Bounds box{own.bounds.min + shift, own.bounds.max + shift};
            Bounds swept = box;
            if (d > 0.0f) {
                swept.max[axis] += d;
            } else {
                swept.min[axis] += d;
            }
            // A box that spans several cells is listed in each of them; the stamp has it tested
            // once per sweep. Each collider and axis needs a new one, or its sweep would skip
            // boxes the previous one saw.
            const std::uint32_t stamp = NextStamp();
            hash_.ForEachIn(hash_.QueryRange(swept.Expanded(kContact)), [&](std::uint32_t o) {
                Slot& other = slots_[o];
                if (other.stamp == stamp) return;
                other.stamp = stamp;
                if (other.body == &body || !other.collider || other.collider->isTrigger) return;
                const Bounds& ob = other.bounds;
                // A box is in the way only if it overlaps by more than kSkin on both other axes.
                // With the body's bottom and a floor's top both at y = 0 there is no such overlap
                // in y, so the floor does not stop a walk along x.
                for (int side = 0; side < 3; ++side) {
                    if (side == axis) continue;
                    if (!(ob.min[side] < box.max[side] - kSkin && box.min[side] < ob.max[side] - kSkin))
                        return;
                }
                if (d > 0.0f) {
                    const float gap = ob.min[axis] - box.max[axis];
                    // With box.max at 1, ob.min at 1.3 and d = 0.5 the gap of 0.3 becomes the new
                    // limit; with d = 0.2 the box is out of reach. A gap down to -kSkin still
                    // blocks and pushes the body back by that rounding.
                    if (gap < -kSkin || gap >= allowed) return;  // inside it, or beyond the way
                    allowed = gap;
                    // The other box's face minus the offset from the transform to the body's own
                    // face. With ob.min 3, own max 1.5 and start 1 the offset is 0.5 and flush is
                    // 2.5. Adding the gap to pos would let rounding build up.
                    flush = ob.min[axis] - (own.bounds.max[axis] - start[axis]);
                } else {
                    const float gap = ob.max[axis] - box.min[axis];
                    // The same test mirrored: d and the gaps are negative, and the nearest box has
                    // the greatest gap. With d = -1 and a gap of -0.6, allowed becomes -0.6.
                    if (gap > kSkin || gap <= allowed) return;
                    allowed = gap;
                    flush = ob.max[axis] - (own.bounds.min[axis] - start[axis]);
                }
                blocked = true;
                hitBody = other.body;
            });
        }
        if (blocked) {
            pos[axis] = flush;
            v[axis] = 0.0f;
            // hitBody is null when a collider without a body is in the way. The body that was hit
            // wakes but is given no speed.
            if (hitBody && hitBody->sleeping_) hitBody->WakeUp();
        } else {
            pos[axis] += d;
        }
    }
    body.velocity = v;

    // A body that ends where it started leaves its transform alone. Otherwise the change count
    // would rise in each step and FixedStep could not find the world still.
    if (pos != start) {
        transform.SetPosition(pos);
        for (std::uint32_t c : entry.colliders)
            RefreshMoved(c);
    }
    const Vector3 moved = glm::abs(pos - start);
    // Gravity gives even a standing body some speed in each step, but the sweep has zeroed it
    // again by now. A body at the top of a throw may pass this test briefly; its count restarts as
    // soon as it falls.
    if (glm::length(v) < kRestSpeed && std::max({moved.x, moved.y, moved.z}) < kRestMove) {
        if (++body.restSteps_ >= kRestSteps) body.Sleep();
    } else {
        body.restSteps_ = 0;
    }
}

// Hands out a mark for one search: a slot that carries it has been seen, and no slot needs
// clearing between searches. Searches must not be nested, since the inner one would overwrite the
// marks of the outer one.
std::uint32_t PhysicsWorld::NextStamp() {
    if (++stamp_ == 0) {
        // Wrapped: old stamps could be mistaken for new ones.
        for (Slot& s : slots_)
            s.stamp = 0;
        stamp_ = 1;
    }
    return stamp_;
}

// ---- Contacts --------------------------------------------------------------------

void PhysicsWorld::FindContacts() {
    // Builds the list of contacts from scratch and compares it with that of the last search. Only
    // colliders with a body look for others, so two colliders without bodies never form a pair,
    // not even when one is a trigger.
    if (bodyListsDirty_) RebuildBodyLists();
    newPairs_.clear();
    for (const BodySlot& entry : bodies_) {
        if (!entry.body) continue;
        for (std::uint32_t c : entry.colliders) {
            const Slot& self = slots_[c];
            const std::uint32_t stamp = NextStamp();
            hash_.ForEachIn(NearRange(self), [&](std::uint32_t o) {
                Slot& other = slots_[o];
                if (other.stamp == stamp) return;
                other.stamp = stamp;
                if (!other.collider || other.body == self.body) return;
                // A pair of two bodies is seen from both; keep it once.
                if (other.body && other.serial < self.serial) return;
                Pair pair;
                const bool selfFirst = self.serial < other.serial;
                // a is the collider that joined first, whichever side found the pair, so the same
                // two colliders give the same pair in each search.
                pair.a = selfFirst ? c : o;
                pair.b = selfFirst ? o : c;
                const std::uint32_t lo = std::min(self.serial, other.serial);
                const std::uint32_t hi = std::max(self.serial, other.serial);
                // Serials 3 and 7 give 3 * 2^32 + 7. Sorting by key therefore sorts by the older
                // collider first and then by the younger.
                pair.key = (std::uint64_t(lo) << 32) | hi;
                if (self.collider->isTrigger || other.collider->isTrigger) {
                    if (!self.bounds.Overlaps(other.bounds, kSkin)) return;
                    pair.trigger = true;
                } else {
                    // Solid contacts need at least one body that is not kinematic; two kinematic
                    // bodies, or a kinematic one and a bare collider, do not collide. Triggers are
                    // exempt from this.
                    const bool moving =
                        (self.body && !self.body->isKinematic) || (other.body && !other.body->isKinematic);
                    if (!moving || !Touching(self.bounds, other.bounds)) return;
                    pair.trigger = false;
                }
                newPairs_.push_back(pair);
            });
        }
    }
    // The merge below needs both lists in key order. pairs_ has it already, being the sorted list
    // of an earlier search from which DropPairsOf only takes entries out.
    std::sort(newPairs_.begin(), newPairs_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

    // What started and what ended, in joining order.
    std::size_t i = 0, j = 0;
    // Walks both lists side by side. With old keys 1 and 4 and new keys 4 and 6, pair 1 has ended,
    // pair 4 goes on without an event and pair 6 has begun.
    while (i < pairs_.size() || j < newPairs_.size()) {
        if (j == newPairs_.size() || (i < pairs_.size() && pairs_[i].key < newPairs_[j].key)) {
            // Only triggers report the end of a contact; a solid contact ends without an event.
            if (pairs_[i].trigger) AddPairEvent(EventKind::TriggerExit, pairs_[i]);
            ++i;
        } else if (i == pairs_.size() || newPairs_[j].key < pairs_[i].key) {
            AddPairEvent(newPairs_[j].trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter,
                         newPairs_[j]);
            ++j;
        } else {
            if (pairs_[i].trigger != newPairs_[j].trigger) {
                // The trigger flag changed while they touched: the old contact ends.
                if (pairs_[i].trigger) AddPairEvent(EventKind::TriggerExit, pairs_[i]);
                AddPairEvent(newPairs_[j].trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter,
                             newPairs_[j]);
            }
            ++i;
            ++j;
        }
    }
    pairs_.swap(newPairs_);
}

// Queues an event; nothing is called until Flush. Colliders are held as Ref because they may be
// gone by then, and the contact data is worked out now, while the slots still describe the moment
// of contact.
void PhysicsWorld::AddPairEvent(EventKind kind, const Pair& pair) {
    const Slot& a = slots_[pair.a];
    const Slot& b = slots_[pair.b];
    Event& e = events_.emplace_back();
    e.kind = kind;
    e.a = Ref<Collider>(a.collider);
    e.b = Ref<Collider>(b.collider);
    if (kind != EventKind::CollisionEnter) return;
    if (a.body && a.body->sleeping_) a.body->WakeUp();
    if (b.body && b.body->sleeping_) b.body->WakeUp();
    const Vector3 va = a.body ? a.body->stepVelocity_ : Vector3(0.0f);
    const Vector3 vb = b.body ? b.body->stepVelocity_ : Vector3(0.0f);
    // lo and hi bound the region the boxes share, and the point is its middle: spans 0 to 2 and 1
    // to 3 give 1.5. Across a small gap lo is above hi, and the point lies in the gap.
    const Vector3 lo = glm::max(a.bounds.min, b.bounds.min);
    const Vector3 hi = glm::min(a.bounds.max, b.bounds.max);
    const Vector3 point = (lo + hi) * 0.5f;
    // The normal is the axis along which the boxes are least into each other.
    int axis = 0;
    float best = -kInfinity;
    // The greatest gap is the least overlap. A box resting on a floor has a gap of about 0 in y
    // and clearly negative ones in x and z, so y is chosen. On a tie the lower axis stays.
    for (int k = 0; k < 3; ++k) {
        const float gap = std::max(a.bounds.min[k] - b.bounds.max[k], b.bounds.min[k] - a.bounds.max[k]);
        if (gap > best) {
            best = gap;
            axis = k;
        }
    }
    Vector3 normal(0.0f);
    // Points from b towards a, and forB gets the opposite, so each side's normal points out of the
    // other collider towards itself. Equal centres give +1.
    normal[axis] = a.bounds.center()[axis] >= b.bounds.center()[axis] ? 1.0f : -1.0f;
    e.forA.relativeVelocity = va - vb;
    e.forA.point = point;
    e.forA.normal = normal;
    e.forB.relativeVelocity = vb - va;
    e.forB.point = point;
    e.forB.normal = -normal;
}

void PhysicsWorld::DropPairsOf(std::uint32_t index) {
    // Pairs that stay are moved down in place, which keeps the list in key order for the merge in
    // FindContacts.
    auto keep = pairs_.begin();
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
        if (it->a == index || it->b == index) {
            if (it->trigger && !tearingDown_) AddPairEvent(EventKind::TriggerExit, *it);
        } else {
            *keep++ = *it;
        }
    }
    pairs_.erase(keep, pairs_.end());
}

void PhysicsWorld::Flush() {
    if (dispatching_) return;  // the running dispatch delivers what was added
    if (tearingDown_) {
        events_.clear();
        return;
    }
    dispatching_ = true;
    // Calls may add events (a collider disabled in a call); they come in turn.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        // A copy, because the calls may add events and a growing events_ would leave a reference
        // dangling. If Shutdown comes from within a call, it empties the list and the loop ends.
        const Event event = events_[i];
        Deliver(event);
    }
    events_.clear();
    dispatching_ = false;
}

void PhysicsWorld::Deliver(const Event& event) {
    Collider* a = event.a.get();
    Collider* b = event.b.get();
    // If either collider has gone, neither side is called, since each call is about the other one.
    if (!a || !b) return;

    // Every enabled behaviour of the collider's object, then of its body's
    // object when that is a parent.
    auto send = [&](Collider& self, Collider& other, Collision* collision) {
        GameObject* targets[2] = {&self.gameObject(), nullptr};
        // Held as Ref and looked up again before each call, because a behaviour may destroy either
        // object.
        const Ref<Collider> selfRef(self), otherRef(other);
        if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != targets[0]) {
            targets[1] = &body->gameObject();
        }
        const Ref<GameObject> refs[2] = {Ref<GameObject>(targets[0]), Ref<GameObject>(targets[1])};
        for (const Ref<GameObject>& ref : refs) {
            // Walks by index and reads components() again each time, as a call may add or remove
            // components. It also stops once the receiver is gone or inactive, or the other
            // collider is gone; a null second target stops at once.
            for (std::size_t k = 0;; ++k) {
                GameObject* object = ref.get();
                Collider* otherNow = otherRef.get();
                if (!object || !otherNow || !object->activeInHierarchy() || k >= object->components().size())
                    break;
                auto* behaviour = dynamic_cast<Behaviour*>(object->components()[k].get());
                if (!behaviour || !behaviour->enabled()) continue;
                switch (event.kind) {
                    case EventKind::TriggerEnter:
                        behaviour->OnTriggerEnter(*otherNow);
                        break;
                    case EventKind::TriggerExit:
                        behaviour->OnTriggerExit(*otherNow);
                        break;
                    case EventKind::CollisionEnter:
                        behaviour->OnCollisionEnter(*collision);
                        break;
                }
            }
        }
    };

    if (event.kind == EventKind::CollisionEnter) {
        // Each side gets a Collision that describes the other collider. Its object and body are
        // looked up now, not when the event was made.
        Collision forA = event.forA;
        forA.collider = b;
        forA.gameObject = &b->gameObject();
        forA.rigidbody = b->attachedRigidbody();
        send(*a, *b, &forA);
        // The calls for a may have destroyed either collider; b is then not told.
        if (Collider* bNow = event.b.get(); bNow && event.a.get()) {
            Collision forB = event.forB;
            forB.collider = event.a.get();
            forB.gameObject = &forB.collider->gameObject();
            forB.rigidbody = forB.collider->attachedRigidbody();
            send(*bNow, *forB.collider, &forB);
        }
        return;
    }
    send(*a, *b, nullptr);
    if (Collider* aNow = event.a.get(), *bNow = event.b.get(); aNow && bNow) send(*bNow, *aNow, nullptr);
}

// ---- Queries -------------------------------------------------------------------

bool PhysicsWorld::PrepareRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                              Vector3& dir) {
    // Shared start of the ray queries: false means nothing can be hit, true means dir has length 1
    // and the boxes are in step. Distances do not depend on the length given: direction (0, 0, 5)
    // with maxDistance 10 reaches 10, not 50.
    const float length = glm::length(direction);
    // A NaN or infinite component of the direction shows up in its length, so the length alone is
    // tested.
    if (!Finite(origin) || !std::isfinite(length) || length < 1e-12f) {
        if (!rayErrorLogged_) {
            rayErrorLogged_ = true;
            Log::Error("Physics: a ray with a zero or non-finite origin or direction hits nothing");
        }
        return false;
    }
    // Written with a negation so that a NaN distance is turned away as well.
    if (!(maxDistance > 0.0f)) return false;
    dir = direction / length;
    SyncIfStale();
    return true;
}

// Calls visit for the cells along the ray, nearest first, with the distance at which the ray
// enters each. It ends when visit returns false, or at the end of the ray or of the occupied box.
// Large boxes are not listed in cells, so callers test those themselves.
template <class Visit>
void PhysicsWorld::WalkCells(const Vector3& origin, const Vector3& dir, float maxDistance, Visit&& visit) {
    if (!hash_.hasCells()) return;
    // Only the part of the ray inside the occupied box can meet a listed box.
    float t0 = 0.0f, t1 = maxDistance;
    const Bounds area = hash_.occupied().Expanded(0.5f);
    for (int a = 0; a < 3; ++a) {
        if (dir[a] == 0.0f) {
            if (origin[a] < area.min[a] || origin[a] > area.max[a]) return;
            continue;
        }
        float ta = (area.min[a] - origin[a]) / dir[a];
        float tb = (area.max[a] - origin[a]) / dir[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    // Empty when the ray passes the area by, has it behind, or ends before reaching it.
    if (!(t0 <= t1)) return;

    // Walk the cells the ray crosses, one face at a time (cell n spans n +- 0.5).
    const Vector3 p = origin + dir * t0;
    int cell[3], step[3];
    float next[3], delta[3];
    // next is the distance along the ray to the next cell face on an axis, delta the distance
    // between two such faces. From x = 0.2 in cell 0 with dir.x = 0.5 and t0 = 0, next is 0.6 and
    // delta is 2.
    for (int a = 0; a < 3; ++a) {
        cell[a] = CellHash::CellOf(p[a]);
        if (dir[a] > 0.0f) {
            step[a] = 1;
            next[a] = t0 + ((static_cast<float>(cell[a]) + 0.5f) - p[a]) / dir[a];
            delta[a] = 1.0f / dir[a];
        } else if (dir[a] < 0.0f) {
            step[a] = -1;
            next[a] = t0 + ((static_cast<float>(cell[a]) - 0.5f) - p[a]) / dir[a];
            delta[a] = -1.0f / dir[a];
        } else {
            // The ray does not leave its cell along this axis; infinity keeps it out of the choice
            // of the next face.
            step[a] = 0;
            next[a] = kInfinity;
            delta[a] = kInfinity;
        }
    }
    float enter = t0;
    for (;;) {
        if (!visit(cell[0], cell[1], cell[2], enter)) return;
        // Picks the axis whose face comes first, the later axis on a tie. A ray through an exact
        // edge therefore passes through a neighbouring cell and not straight across.
        int a = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
        if (next[a] > t1) return;
        enter = next[a];
        cell[a] += step[a];
        next[a] += delta[a];
    }
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask layerMask, QueryTriggers triggers) {
    hit = RaycastHit{};
    Vector3 dir;
    if (!PrepareRay(origin, direction, maxDistance, dir)) return false;
    bool found = false;
    std::uint32_t bestSerial = 0;
    const std::uint32_t stamp = NextStamp();
    auto test = [&](std::uint32_t index) {
        Slot& slot = slots_[index];
        if (slot.stamp == stamp || !slot.collider) return;
        slot.stamp = stamp;
        if (!Accepts(*slot.collider, layerMask, triggers)) return;
        float t;
        int axis;
        // A box met exactly at maxDistance still counts.
        if (!EnterBox(origin, dir, slot.bounds, t, axis) || t > maxDistance) return;
        RaycastHit candidate;
        candidate.distance = t;
        // Cells can yield boxes out of order, so each is compared with the best so far. On equal
        // distance the collider that joined first wins.
        if (found && !HitBefore(candidate, slot.serial, hit, bestSerial)) return;
        found = true;
        bestSerial = slot.serial;
        hit.collider = slot.collider;
        hit.distance = t;
        hit.point = origin + dir * t;
        hit.normal = Vector3(0.0f);
        // The face entered looks against the ray, so the sign is opposite to dir. dir[axis] is not
        // 0, because EnterBox only picks axes along which the ray moves.
        hit.normal[axis] = dir[axis] > 0.0f ? -1.0f : 1.0f;
    };
    // Large boxes come first, so that a near one can end the walk through the cells early.
    for (std::uint32_t index : hash_.large())
        test(index);
    WalkCells(origin, dir, maxDistance, [&](int x, int y, int z, float enter) {
        // Boxes are listed a hair inside their faces: look one more cell past the best.
        if (found && enter > hit.distance + 1e-3f) return false;
        if (const auto* list = hash_.Cell(x, y, z)) {
            for (std::uint32_t index : *list)
                test(index);
        }
        return true;
    });
    return found;
}

std::size_t PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                     std::vector<RaycastHit>& hits, float maxDistance, LayerMask layerMask,
                                     QueryTriggers triggers) {
    // Empties the caller's list but keeps its memory, so one list can serve many rays without new
    // allocations.
    hits.clear();
    Vector3 dir;
    if (!PrepareRay(origin, direction, maxDistance, dir)) return 0;
    const std::uint32_t stamp = NextStamp();
    auto test = [&](std::uint32_t index) {
        Slot& slot = slots_[index];
        if (slot.stamp == stamp || !slot.collider) return;
        slot.stamp = stamp;
        if (!Accepts(*slot.collider, layerMask, triggers)) return;
        float t;
        int axis;
        if (!EnterBox(origin, dir, slot.bounds, t, axis) || t > maxDistance) return;
        RaycastHit& hit = hits.emplace_back();
        hit.collider = slot.collider;
        hit.distance = t;
        hit.point = origin + dir * t;
        hit.normal[axis] = dir[axis] > 0.0f ? -1.0f : 1.0f;
    };
    for (std::uint32_t index : hash_.large())
        test(index);
    WalkCells(origin, dir, maxDistance, [&](int x, int y, int z, float) {
        if (const auto* list = hash_.Cell(x, y, z)) {
            for (std::uint32_t index : *list)
                test(index);
        }
        // No early end here: boxes behind the nearest one are wanted too.
        return true;
    });
    // A hit carries no serial, so it is fetched through the collider's slot. The stamp lets each
    // collider in once, so no two hits compare equal.
    std::sort(hits.begin(), hits.end(), [this](const RaycastHit& x, const RaycastHit& y) {
        return HitBefore(x, slots_[x.collider->slot_].serial, y, slots_[y.collider->slot_].serial);
    });
    return hits.size();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, LayerMask layerMask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                LayerMask layerMask, QueryTriggers triggers) {
    std::vector<Collider*> found;
    if (!Finite(center) || !Finite(halfExtents)) return found;
    SyncIfStale();
    // Negative half extents count as positive: (-1, 1, 1) asks for the same box as (1, 1, 1).
    const Bounds box{center - glm::abs(halfExtents), center + glm::abs(halfExtents)};
    std::vector<std::uint32_t> slots;
    const std::uint32_t stamp = NextStamp();
    hash_.ForEachIn(hash_.QueryRange(box), [&](std::uint32_t index) {
        Slot& slot = slots_[index];
        if (slot.stamp == stamp || !slot.collider) return;
        slot.stamp = stamp;
        if (Accepts(*slot.collider, layerMask, triggers) && slot.bounds.Overlaps(box, kSkin))
            slots.push_back(index);
    });
    // The hash gives slots in cell order; sorting by serial returns the colliders in joining
    // order, wherever they stand.
    std::sort(slots.begin(), slots.end(),
              [this](std::uint32_t x, std::uint32_t y) { return slots_[x].serial < slots_[y].serial; });
    for (std::uint32_t index : slots)
        found.push_back(slots_[index].collider);
    return found;
}

}  // namespace ew
