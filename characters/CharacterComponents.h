#pragma once
// CharacterComponents: the board's characters that scene, level and prefab
// files may name (the patrolling and cookie snails, the chasing snails, boss
// and mini-boss with their spawn points, the fox of the fox battle, the
// angler and its bullet, the archive keeper, the level and hub foxes of the
// scripted runs), registered under their class names. RegisterGameComponents
// calls it.

#include "engine/scene/ComponentRegistry.h"

void RegisterCharacterComponents(ew::ComponentRegistry& registry);
