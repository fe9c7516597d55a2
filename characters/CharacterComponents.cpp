/*
 * Fills a component registry with the character classes, each under a string equal to its class
 * name. A new character needs its include and one more Register call here to be known through this
 * function. The strings are separate from the types: renaming a class does not change its string,
 * and changing a string affects the files that name it.
 */
#include "characters/CharacterComponents.h"

#include "characters/AnglerBattleController.h"
#include "characters/ArchivekeeperScript.h"
#include "characters/Bullet.h"
#include "characters/FoxBattleController.h"
#include "characters/FoxRunController.h"
#include "characters/FoxStartGame.h"
#include "characters/ShailkickBossController.h"
#include "characters/ShailkickScript.h"
#include "characters/SnailWithCookie.h"
#include "characters/SpawnPoint.h"

void RegisterCharacterComponents(ew::ComponentRegistry& registry) {
    registry.Register<ShailkickScript>("ShailkickScript");
    registry.Register<SnailWithCookie>("SnailWithCookie");
    registry.Register<ShailkickBossController>("ShailkickBossController");
    registry.Register<SpawnPoint>("SpawnPoint");
    registry.Register<FoxBattleController>("FoxBattleController");
    registry.Register<AnglerBattleController>("AnglerBattleController");
    registry.Register<Bullet>("Bullet");
    registry.Register<ArchivekeeperScript>("ArchivekeeperScript");
    registry.Register<FoxRunController>("FoxRunController");
    registry.Register<FoxStartGame>("FoxStartGame");
}
