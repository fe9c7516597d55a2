#include "ambience/LightIntencity.h"

#include "engine/core/AmbientMotion.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Waits.h"
#include "engine/render/Light.h"

void LightIntencity::DescribeFields(ew::FieldTable& f) {
    f.Add("MinRange", MinRange);
    f.Add("MaxRange", MaxRange);
}

void LightIntencity::Start() {
    light_ = GetComponent<ew::Light>();
    if (!light_) light_ = gameObject().GetComponentInChildren<ew::Light>();
    if (!light_) {
        ew::Log::Warning("LightIntencity '", gameObject().Name(), "': no Light to flicker");
        return;
    }
    started_ = true;
    Begin();
}

void LightIntencity::OnEnable() {
    // Deactivation ended the flicker; it comes back with the object.
    if (started_) Begin();
}

void LightIntencity::Begin() {
    StopRoutine(flicker_);
    flicker_ = StartRoutine(Flicker());
}

ew::Routine LightIntencity::Flicker() {
    for (;;) {
        if (ew::Light* light = light_.get()) {
            // A flicker only keeps the scene alive: the quiet game draws it at its ambient rate.
            ew::AmbientMotion::Scope ambient;
            light->SetRange(random_.Of(*this).Range(MinRange, MaxRange));
        }
        co_await ew::WaitSeconds{FLICKER_SECONDS};
    }
}
