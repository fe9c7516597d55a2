/*
 * Fills the given registry with the engine's component types, pairing each class with the name
 * lookups use, then passes the same registry on for the UI types.
 */
#include "engine/scene/EngineComponents.h"

#include "engine/ui/UiComponents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/film/FilmPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ModelSubmesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"

namespace ew {

// Meant to run once per registry: on a second call Register refuses each name below and logs an
// error for it.
void RegisterEngineComponents(ComponentRegistry& registry) {
    // The string is independent of the class name, so renaming a class keeps lookups working,
    // while changing the string makes Find return nullptr for the old one.
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<Animator>("Animator");
    registry.Register<Animation>("Animation");
    registry.Register<MeshFilter>("MeshFilter");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<Model>("Model");
    registry.Register<ModelSubmesh>("ModelSubmesh");
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
    registry.Register<FilmPlayer>("FilmPlayer");
    // Comes last, so a UI type that reused a name from above would be the one refused.
    RegisterUiComponents(registry);
    // UI widgets join this list as their components land in the engine.
}

}  // namespace ew
