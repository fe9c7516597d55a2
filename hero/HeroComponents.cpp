/*
 * Binds component classes to the text names that scene descriptions use for them, in one call made
 * on the registry.
 */
#include "hero/HeroComponents.h"

#include "board/Firefly.h"
#include "board/GhostCellScript.h"
#include "board/GhostCellVolume.h"
#include "game/KeyboardControls.h"
#include "game/StandaloneLevelFlow.h"
#include "hero/Controller.h"
#include "hero/HeroBodyLanguage.h"
#include "hero/HeroLandingDust.h"
#include "hero/HeroSeeThrough.h"

// A string here must stay as scenes spell it, even if its class is renamed.
void RegisterHeroComponents(ew::ComponentRegistry& registry) {
    registry.Register<Controller>("Controller");
    registry.Register<HeroSeeThrough>("HeroSeeThrough");
    registry.Register<HeroBodyLanguage>("HeroBodyLanguage");
    // Without a Controller beside it, this one still puffs after a fall but skips the entry step.
    registry.Register<HeroLandingDust>("HeroLandingDust");
    registry.Register<GhostCellScript>("GhostCellScript");
    registry.Register<GhostCellVolume>("GhostCellVolume");
    registry.Register<Firefly>("Firefly");
    registry.Register<KeyboardControls>("KeyboardControls");
    registry.Register<StandaloneLevelFlow>("StandaloneLevelFlow");
}
