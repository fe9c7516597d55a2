/*
 * Binds each ambience component type to the string by which data files ask for it. The string is
 * separate from the class name, so renaming a class must leave its string alone or files that use
 * it stop matching.
 */
#include "ambience/AmbienceComponents.h"

#include "ambience/Backdrop.h"
#include "ambience/BackdropScatter.h"
#include "ambience/BirdFly.h"
#include "ambience/BirdRandomAnim.h"
#include "ambience/CamObject.h"
#include "ambience/FallingLeaves.h"
#include "ambience/FlyingCam.h"
#include "ambience/LightIntencity.h"

void RegisterAmbienceComponents(ew::ComponentRegistry& registry) {
    registry.Register<Backdrop>("Backdrop");
    registry.Register<BackdropScatter>("BackdropScatter");
    registry.Register<BirdFly>("BirdFly");
    registry.Register<BirdRandomAnim>("BirdRandomAnim");
    registry.Register<FlyingCam>("FlyingCam");
    registry.Register<LightIntencity>("LightIntencity");
    registry.Register<CamObject>("CamObject");
    registry.Register<FallingLeaves>("FallingLeaves");
}
