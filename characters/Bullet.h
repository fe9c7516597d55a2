#pragma once
// Bullet: the angler's one bullet. The angler launches it (sets its place and
// velocity and shows it); it flies through orbs and through the angler, and
// anything else its trigger meets hides it: the raccoon (any of its boxes)
// is killed by it, walls, cells and closed gates stop it.
//
//   place AnglerBullet @bullet 0 0 0          # at the scene's top level
//   place Angler ... Bullet=@bullet
//
// The angler makes itself the bullet's Owner at creation; a bullet without an
// owner still stops at what it meets but kills nobody. Its trigger box sits
// above the object's origin (the angler's place on the floor), so it flies
// clear of the cells under it.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class AnglerBattleController;

class Bullet : public ew::Behaviour {
public:
    ew::Ref<AnglerBattleController> Owner;

    void OnTriggerEnter(ew::Collider& other) override;

    // Whether the bullet flies on through a collider.
    static bool PassesThrough(const ew::Collider& other);
};
