/*
 * Reuses one linked snail: while its object is inactive it is free to be placed here and sent out
 * again.
 */
#include "characters/SpawnPoint.h"

#include "characters/ShailkickBossController.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void SpawnPoint::DescribeFields(ew::FieldTable& f) {
    f.Add("Snail", Snail);
}

void SpawnPoint::Spawn() {
    ShailkickBossController* snail = Snail.get();
    if (!snail || snail->gameObject().activeSelf()) return;
    // Moved first, so Spawn() already finds the snail in place.
    snail->transform().SetPosition(transform().position());
    snail->Spawn();
}
