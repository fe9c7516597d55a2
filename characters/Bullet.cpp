/*
 * Sorts what the bullet's trigger meets: colliders it passes through change nothing, while any
 * other contact is first reported to Owner if it belongs to the hero and then deactivates the
 * bullet's object.
 */
#include "characters/Bullet.h"

#include "board/FinishCellScript.h"
#include "characters/AnglerBattleController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Tags.h"

bool Bullet::PassesThrough(const ew::Collider& other) {
    if (other.CompareTag(Tags::Orb) || other.CompareTag(Tags::Angler)) return true;
    // A part of the angler below its body.
    const ew::Rigidbody* body = other.attachedRigidbody();
    return body && body->CompareTag(Tags::Angler);
}

void Bullet::OnTriggerEnter(ew::Collider& other) {
    if (PassesThrough(other)) return;
    if (FinishCellScript::IsHero(other) && Owner) Owner->RaccoonHit(other);
    gameObject().SetActive(false);
}
