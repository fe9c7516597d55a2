/*
 * Drives a StepMover to a target cell: HeroGo turns it in partial steps, then sends its body from
 * cell centre to cell centre, calling the mover's hooks on the way. MoveStarted comes first,
 * StopsOnCell may end the move before each stretch, and CellPassed follows each snap. The ray
 * helpers let characters probe the board without meeting their own colliders.
 */
#include "characters/CharacterStep.h"

#include <algorithm>
#include <cmath>

#include "characters/CellCoord.h"
#include "characters/StepMover.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameManager.h"

namespace {

int32_t Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

void SetVelocity(StepMover& m, const ew::Vector3& v) {
    if (ew::Rigidbody* body = m.MoverBody()) body->velocity = v;
}

void Place(StepMover& m, float x, float z) {
    ew::Transform& t = m.MoverTransform();
    const ew::Vector3 p = t.position();
    t.SetPosition({x, p.y, z});
}

// Reached or passed `target` along an axis travelled in direction `dif`.
bool ArrivedOnAxis(int32_t mod, int32_t dif, float at, int32_t target) {
    const float t = static_cast<float>(target);
    return mod == 0 || !((at < t && dif > 0) || (at > t && dif < 0));
}

// Strictly beyond `next` in direction `mod` (an axis not travelled counts as passed).
bool BeyondOnAxis(int32_t mod, float at, int32_t next) {
    const float n = static_cast<float>(next);
    return mod == 0 || (mod > 0 && at > n) || (mod < 0 && at < n);
}

}  // namespace

int32_t StepMover::MoveFacing(int32_t difX, int32_t difZ) const {
    if (difX > 0) return 90;
    if (difX < 0) return 270;
    if (difZ > 0) return 0;
    return 180;
}

float CharacterStep::NormalizeYaw(float degrees) {
    // fmod keeps the sign: -90 stays -90 and then becomes 270. A tiny negative value can round up
    // to 360 when added, which the last test turns into 0.
    float h = std::fmod(degrees, 360.0f);
    if (h < 0.0f) h += 360.0f;
    if (h >= 360.0f) h -= 360.0f;
    return h;
}

float CharacterStep::TurnStep(float angle, float yaw) {
    float step = (angle - yaw) / static_cast<float>(TurnSteps);
    // Takes the shorter way: 18 a step is a half turn in ten steps, 36 a full one. From yaw 270 to
    // angle 0 the step is -27, which becomes 9.
    if (step > 18.0f) step -= 36.0f;
    if (step < -18.0f) step += 36.0f;
    return step;
}

ew::Routine CharacterStep::HeroGo(StepMover& m, int32_t x, int32_t z) {
    m.MoveStarted();
    ew::Transform& t = m.MoverTransform();
    CellCoord pos = RoundedCell(t.position());
    int32_t difX = x - pos.x, difZ = z - pos.z;
    int32_t modX = Sign(difX), modZ = Sign(difZ);

    const int32_t angle = m.MoveFacing(difX, difZ);
    const float yaw = NormalizeYaw(t.eulerAngles().y);
    if (static_cast<float>(angle) - yaw != 0.0f) {
        const float rotationAngle = TurnStep(static_cast<float>(angle), yaw);
        for (int i = 0; i < TurnSteps; ++i) {
            t.Rotate({0.0f, 1.0f, 0.0f}, rotationAngle, ew::Space::World);
            co_await ew::WaitFixed{};
        }
        // Ten partial turns may leave a fraction.
        t.SetEulerAngles({0.0f, static_cast<float>(angle), 0.0f});
    }

    for (;;) {
        // The arrival test, after the turn and after every snap.
        const ew::Vector3 p = t.position();
        // Tested before the restart, so a mover already on its target ends with MoveArrived. The
        // two exits below leave the velocity to the mover's hooks.
        if (ArrivedOnAxis(modX, difX, p.x, x) && ArrivedOnAxis(modZ, difZ, p.z, z)) {
            SetVelocity(m, ew::Vector3(0.0f));
            Place(m, static_cast<float>(x), static_cast<float>(z));
            m.MoveArrived();
            co_return;
        }
        if (GameManager::LevelRestarted) {
            m.MoveStoppedByRestart();
            co_return;
        }
        // `pos` is still the cell this step began on.
        if (m.StopsOnCell(pos.x + modX, pos.z + modZ)) co_return;
        // Only now does pos catch up with the cell reached, so on a run from x 0 to 3 StopsOnCell
        // gets 1, 1 and 2: first the cell ahead, afterwards the one just entered.
        pos = RoundedCell(t.position());
        bool ret = false;
        int32_t nextX = pos.x + modX, nextZ = pos.z + modZ;

        // Travel to the next cell centre.
        for (;;) {
            const ew::Vector3 q = t.position();
            if (BeyondOnAxis(modX, q.x, nextX) && BeyondOnAxis(modZ, q.z, nextZ)) {
                Place(m, static_cast<float>(nextX), static_cast<float>(nextZ));
                m.CellPassed();
                break;
            }
            const float speed = m.MoverSpeed();
            // Only the body's velocity carries the mover here, so it needs a body and a speed
            // above 0 to leave this loop. The speed is read anew for each physics step.
            SetVelocity(m, {speed * static_cast<float>(modX), 0.0f, speed * static_cast<float>(modZ)});
            if (!ret && m.MoveBlocked()) {
                // Back onto the cell it left, facing as it was.
                ret = true;
                // Target and next cell both become the cell left: blocked at x 2.4 between 2 and
                // 3, the mover returns until below 2, is snapped to 2, and the move ends through
                // CellPassed and MoveArrived. The reversed velocity is set on the next pass.
                x = nextX = pos.x;
                z = nextZ = pos.z;
                difX = -difX;
                difZ = -difZ;
                modX = -modX;
                modZ = -modZ;
                m.MoveReversed();
            }
            co_await ew::WaitFixed{};
        }
    }
}

bool CharacterStep::IsOwn(const ew::GameObject& self, const ew::Collider& collider) {
    for (const ew::Transform* t = &collider.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &self) return true;
    }
    return false;
}

void CharacterStep::CastAll(ew::World& world, const ew::GameObject& self, const ew::Vector3& origin,
                            const ew::Vector3& direction, float length, bool withTriggers,
                            std::vector<ew::RaycastHit>& hits) {
    hits.clear();
    ew::PhysicsWorld* physics = world.FindSystem<ew::PhysicsWorld>();
    if (!physics) return;
    physics->RaycastAll(origin, direction, hits, length, ew::kDefaultRaycastLayers,
                        withTriggers ? ew::QueryTriggers::Collide : ew::QueryTriggers::Ignore);
    // Hits without a collider go too, so callers can read hit.collider untested; the rest keep
    // their order.
    hits.erase(
        std::remove_if(hits.begin(), hits.end(),
                       [&](const ew::RaycastHit& h) { return !h.collider || IsOwn(self, *h.collider); }),
        hits.end());
}
