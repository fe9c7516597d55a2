#include "engine/scene/EngineComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace ew {

void RegisterEngineComponents(ComponentRegistry& registry) {
    // Physics, renderers, lights, cameras, audio sources and UI widgets join
    // this list as their components land in the engine.
    (void)registry;
}

}  // namespace ew
