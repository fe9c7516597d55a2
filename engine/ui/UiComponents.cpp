#include "engine/ui/UiComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiHitArea.h"

namespace ew {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<UiHitArea>("UiHitArea");
}

}  // namespace ew
