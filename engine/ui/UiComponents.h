#pragma once
// UiComponents: registers the interface layer's component types (for now
// UiHitArea) with a ComponentRegistry under their class names, so scene and
// prefab files can give widgets their hit rectangles:
//
//   ew::RegisterUiComponents(registry);
//
// Registering twice logs the registry's duplicate-name error and keeps the first.

namespace ew {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace ew
