#pragma once
// EngineComponents: registers the engine's own component types with a
// ComponentRegistry under their class names, so scene files can name them.
// The SceneManager calls it for its registry; a game adds its own types after.
//
//   ew::ComponentRegistry registry;
//   ew::RegisterEngineComponents(registry);

namespace ew {

class ComponentRegistry;

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace ew
