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
//
// A light that only keeps a still scene alive (a candle's flicker, a lamp
// breathing) sets its values with the setters inside an AmbientMotion::Scope:
// the quiet game then draws those changes at its reduced ambient rate. Any
// other change (a setter outside a scope, a field written directly: the
// lantern taking a colour) counts as a real change and is drawn at once.
//
//   { ew::AmbientMotion::Scope ambient;  candle.SetRange(2.4f); }

#include <cstdint>
#include <cstring>

#include "engine/core/AmbientMotion.h"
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

    void SetColor(const Color& value) {
        const bool settled = Settled();
        color = value;
        Noted(settled);
    }
    void SetIntensity(float value) {
        const bool settled = Settled();
        intensity = value;
        Noted(settled);
    }
    void SetRange(float value) {
        const bool settled = Settled();
        range = value;
        Noted(settled);
    }

    // A stamp that moves with every change of colour, intensity or range
    // that was not ambient motion (the renderer compares it).
    std::uint64_t solidStamp() {
        if (!Settled()) {
            Remember();
            solid_ = ++SolidChanges();
        }
        return solid_;
    }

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

private:
    struct Values {
        Color color;
        float intensity = 0.0f, range = 0.0f;
    };
    void Remember() { seen_ = Values{color, intensity, range}; }
    // Whether every change so far has been seen (compared as bytes: a value
    // that is not a number stays equal to itself).
    bool Settled() const {
        return std::memcmp(&seen_.color, &color, sizeof color) == 0 &&
               std::memcmp(&seen_.intensity, &intensity, sizeof intensity) == 0 &&
               std::memcmp(&seen_.range, &range, sizeof range) == 0;
    }
    // A value set as ambient motion is taken as seen at once, unless a real
    // change is still waiting to be seen (then the two are seen together).
    void Noted(bool settledBefore) {
        if (settledBefore && AmbientMotion::Active()) Remember();
    }
    static std::uint64_t& SolidChanges() {
        static std::uint64_t count = 0;
        return count;
    }
    Values seen_;
    std::uint64_t solid_ = 0;
};

}  // namespace ew
