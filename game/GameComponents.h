#pragma once
// GameComponents: every game component type that scene, level and prefab
// files may name, registered by hand with the scene's component registry at
// start-up (after the engine's own types):
//
//   ew::RegisterEngineComponents(scenes.registry());
//   RegisterGameComponents(scenes.registry());
//
// Each type is registered under its class name. Registering twice logs the
// registry's duplicate-name errors and keeps the first types.

#include "engine/scene/ComponentRegistry.h"

void RegisterGameComponents(ew::ComponentRegistry& registry);
