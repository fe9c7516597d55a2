#pragma once
// HeroComponents: registers the hero's component types and those of the
// cells and orbs it works with (and the desktop and stand-alone helpers) with
// the scene's component registry, each under its class name:
//
//   RegisterHeroComponents(scenes.registry());   // beside RegisterGameComponents
//
// Registering twice logs the registry's duplicate-name errors and keeps the
// first types.

#include "engine/scene/ComponentRegistry.h"

void RegisterHeroComponents(ew::ComponentRegistry& registry);
