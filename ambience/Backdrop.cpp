/*
 * Copies one set of scene values onto the main camera and the brightest enabled directional light.
 * Start applies them and opens a countdown of frames; LateUpdate spends it comparing the main
 * camera with the one dressed last, and applies everything again when they differ.
 */
#include "ambience/Backdrop.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

void Backdrop::DescribeFields(ew::FieldTable& f) {
    f.Add("SkyTop", SkyTop);
    f.Add("SkyHorizon", SkyHorizon);
    f.Add("SkyGround", SkyGround);
    f.Add("SunColor", SunColor);
    f.Add("SunIntensity", SunIntensity);
    f.Add("SunAngles", SunAngles);
}

void Backdrop::Start() {
    watchFrames_ = WATCH_FRAMES;
    Apply();
}

void Backdrop::LateUpdate() {
    if (watchFrames_ <= 0) return;
    --watchFrames_;
    ew::Camera* camera = ew::Camera::main();
    if (camera && camera != dressed_.get()) Apply();
}

void Backdrop::DressCamera(ew::Camera& camera) const {
    camera.skyTopColor = SkyTop;
    camera.skyHorizonColor = SkyHorizon;
    camera.groundColor = SkyGround;
    camera.backgroundColor = SkyHorizon;
}

void Backdrop::Apply() {
    if (ew::Camera* camera = ew::Camera::main()) {
        DressCamera(*camera);
        // Remembered so that LateUpdate leaves this camera alone; otherwise every watched frame
        // would apply the look again.
        dressed_ = camera;
    }
    ew::World* w = world();
    if (!w) return;
    ew::Light* sun = nullptr;
    for (ew::Light* light : w->FindObjectsOfType<ew::Light>()) {
        if (light->type != ew::LightType::Directional || !light->enabled()) continue;
        // Strictly greater, so a tie keeps the first light found: intensities 0.8, 1.2, 1.2 pick
        // the second.
        if (!sun || light->intensity > sun->intensity) sun = light;
    }
    if (!sun) return;
    sun->color = SunColor;
    if (SunIntensity > 0.0f) sun->intensity = SunIntensity;
    if (SunAngles != ew::Vector3(0.0f)) sun->transform().SetEulerAngles(SunAngles);
}
