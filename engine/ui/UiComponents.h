#pragma once
// UiComponents: registers the interface layer's component types with a
// ComponentRegistry, so scene and prefab files lay panels out with them:
// Canvas, RectTransform, CanvasGroup, SafeArea, Image (ew::UiImage),
// RawImage, Text, Button, Slider, Toggle.
//
//   ew::RegisterUiComponents(registry);
//
// Registering twice logs the registry's duplicate-name error and keeps the first.

namespace ew {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace ew
