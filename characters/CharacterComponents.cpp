#include "characters/CharacterComponents.h"

#include "characters/FoxBattleController.h"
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
}
