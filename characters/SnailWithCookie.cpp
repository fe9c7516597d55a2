#include "characters/SnailWithCookie.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/Controller.h"

void SnailWithCookie::DescribeFields(ew::FieldTable& f) {
    f.Add("_cookie", _cookie);
    f.Add("_animators", _animators);
}

void SnailWithCookie::OnTriggerEnter(ew::Collider& other) {
    // The hero's body and volume both arrive in the same step, before the
    // triggers are off: the first one takes the cookie.
    if (!other.CompareTag(Tags::Player) || _given) return;
    _given = true;
    for (ew::Collider* c : gameObject().GetComponentsInChildren<ew::Collider>(true)) {
        if (c->isTrigger) c->SetEnabled(false);
    }
    CanvasCalls::PlaySound(GameManager::SOUND_COOKIE_ADD, GameManager::VOLUME_SOUND_COOKIE_ADD);
    if (other.gameObject().GetComponentInParent<Controller>()) Controller::UpdateCookies();
    if (_cookie) _cookie->SetActive(false);
    for (const ew::Ref<ew::Animator>& a : _animators) {
        if (a) a->SetTrigger("Stop");
    }
}
