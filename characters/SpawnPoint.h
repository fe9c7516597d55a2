#pragma once
// SpawnPoint: where the fox calls a chasing snail onto the board. Spawn()
// does nothing while its snail is still out; otherwise it puts the snail on
// the spawn point and brings it in (ShailkickBossController::Spawn), so there
// are never more snails out than spawn points.
//
//   place SnailSpawn @spawn1 -9 0.5 2 Snail=@snail1
//
// Bad input: a spawn point without a snail does nothing.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class ShailkickBossController;

class SpawnPoint : public ew::Behaviour {
public:
    ew::Ref<ShailkickBossController> Snail;

    SpawnPoint() { SkipFrameCalls(); }
    void DescribeFields(ew::FieldTable& fields) override;
    void Spawn();
};
