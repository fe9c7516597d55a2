#include "board/MeltingCellScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"

void MeltingCellScript::DescribeFields(ew::FieldTable& f) {
    f.Add("MeltingLevel", MeltingLevel);
}

void MeltingCellScript::Start() {
    ew::Animator* animator = gameObject().GetComponent<ew::Animator>();
    if (!animator) return;
    switch (MeltingLevel) {
        case 1:
            animator->SetTrigger("SetState1");
            break;
        case 2:
            animator->SetTrigger("SetState2");
            break;
        case 3:
            animator->SetTrigger("SetState3");
            break;
        default:
            break;
    }
}

bool MeltingCellScript::IsHeroBody(const ew::Collider& other) {
    // The hero's own trigger volume reaches into every cell it walks past
    // to feel the footsteps; only its body and legs stand on the cell.
    if (other.isTrigger) return false;
    if (other.CompareTag(Tags::Player)) return true;
    ew::Rigidbody* body = other.attachedRigidbody();
    return body && body->CompareTag(Tags::Player);
}

void MeltingCellScript::OnTriggerEnter(ew::Collider& other) {
    if (!IsHeroBody(other)) return;
    ++_heroContacts;
    entering = true;
}

void MeltingCellScript::OnTriggerExit(ew::Collider& other) {
    if (!IsHeroBody(other) || _heroContacts == 0) return;
    if (--_heroContacts > 0) return;
    if (!entering) return;
    entering = false;
    Crossed();
}

void MeltingCellScript::Crossed() {
    MeltingLevel -= 1;
    if (ew::Animator* animator = gameObject().GetComponent<ew::Animator>()) animator->SetTrigger("SetBreak");
    if (MeltingLevel > 0) return;
    // Only the cell's own colliders: parts below it (its trigger volume on a
    // child, decorations) keep theirs.
    for (ew::Collider* c : gameObject().GetComponents<ew::Collider>())
        c->SetEnabled(false);
    _broken = true;
    CanvasCalls::PlaySound(GameManager::SOUND_WOOD_BREAKS, GameManager::VOLUME_SOUND_WOOD_BREAKS);
}
