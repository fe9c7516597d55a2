#include "engine/scene/EngineComponents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"

namespace ew {

void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<Animator>("Animator");
    registry.Register<Animation>("Animation");
    // Renderers, lights, cameras, audio sources and UI widgets join this list
    // as their components land in the engine.
}

}  // namespace ew
