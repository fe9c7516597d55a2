#include "hero/HeroSeeThrough.h"

#include <algorithm>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void HeroSeeThrough::DescribeFields(ew::FieldTable& f) {
    f.Add("Height", Height);
    f.Add("Radius", Radius);
}

void HeroSeeThrough::LateUpdate() {
    ew::Camera* camera = camera_.get();
    if (!camera || !camera->enabled()) {
        // The game's view camera is replaced by the level's own once a level
        // settles; look again, but not every frame while there is none.
        if (searchWait_ > 0) {
            --searchWait_;
            return;
        }
        camera = ew::Camera::main();
        camera_ = camera;
        if (!camera) {
            searchWait_ = CAMERA_SEARCH_FRAMES;
            return;
        }
    }
    const ew::Vector3 at = transform().position() + ew::Vector3(0.0f, Height, 0.0f);
    camera->seeThrough = ew::Vector4(at, std::max(Radius, 0.0f));
}

void HeroSeeThrough::OnDisable() {
    if (ew::Camera* camera = camera_.get()) camera->seeThrough = ew::Vector4(0.0f);
}
