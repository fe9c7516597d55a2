#pragma once
// AmbienceComponents: what brings the scenes to life without touching the
// game's state (flocks, single birds, drifting objects, flickering lights and
// the CamObject marker), registered under their class names for scene, level
// and prefab files. RegisterGameComponents calls it.

#include "engine/scene/ComponentRegistry.h"

void RegisterAmbienceComponents(ew::ComponentRegistry& registry);
