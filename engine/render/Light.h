#pragma once
// Light: a light source on an object. The sun is a Directional light shining
// along its object's forward; Point lights (the lantern, the orbs) shine from
// their position with a smooth falloff to zero at `range`.
//
//   auto& lantern = hero.AddComponent<ew::Light>();
//   lantern.type = ew::LightType::Point;
//   lantern.color = ew::Color::Red();
//   lantern.range = 3.5f;
//
// The renderer uses the brightest directional light as the sun and the most
// influential point lights near the camera's view (up to RenderFrame's limit).
// A light with zero intensity, zero range or a disabled component is ignored.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/render/RenderablesVersion.h"

namespace ew {

enum class LightType { Directional, Point };

class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    // Only the sun casts shadows, and only when the renderer's shadows are on.
    bool shadows = false;

    // The renderer keeps its list of lights until one is switched on or off.
    void OnEnable() override { RenderablesVersion::Bump(); }
    void OnDisable() override { RenderablesVersion::Bump(); }

    void DescribeFields(FieldTable& fields) override {
        fields.Add("Type", type, {{"Directional", LightType::Directional}, {"Point", LightType::Point}});
        fields.Add("Color", color);
        fields.Add("Intensity", intensity);
        fields.Add("Range", range);
        fields.Add("Shadows", shadows);
    }
};

}  // namespace ew
