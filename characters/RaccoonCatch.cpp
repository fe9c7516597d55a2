/*
 * Ends the level for a caught raccoon; the touched collider may sit on a child object, and the
 * sound and restart do not depend on finding Controller.
 */
#include "characters/RaccoonCatch.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "hero/Controller.h"

void CatchRaccoon(ew::Collider& raccoonPart) {
    CanvasCalls::PlaySound(GameManager::SOUND_RACCOON_DIE, GameManager::VOLUME_SOUND_RACCOON_DIE);
    if (Controller* raccoon = raccoonPart.gameObject().GetComponentInParent<Controller>()) raccoon->Die();
    CanvasCalls::Restart(CatchRestartDelay);
}
