#pragma once
// Backdrop: the sky, sun and haze of a world. Each world's backdrop prefab
// (assets/prefabs/backdrop/Forest.prefab, Snow, Workshop, Archive) carries one
// beside its distant scenery, and a level takes its world's look with one
// line at the top level of its file:
//
//   object Backdrop from backdrop/Forest
//
// At its start, and again whenever the game camera changes during its first
// frames (the game's own view camera is replaced by a level's camera once the
// level has settled), it gives the main camera the world's sky colours (the
// zenith, the horizon the haze fades into, and the colour below the horizon)
// and the brightest directional light (the sun) its colour, strength and
// angle. The colour below the horizon is chosen to meet the hazed ground far
// below, so no hard line crosses the screen where the sky meets it.
//
// Scene values: SkyTop, SkyHorizon, SkyGround, SunColor (colours),
// SunIntensity (0 keeps the sun's own strength), SunAngles (Euler degrees;
// all zero keeps the sun's own angle). Bad input: without a camera or a sun
// (a test world) the missing one is left alone, silently: a level still
// plays without its backdrop's look.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {
class Camera;
}

class Backdrop : public ew::Behaviour {
public:
    ew::Color SkyTop{0.42f, 0.58f, 0.86f, 1.0f};
    ew::Color SkyHorizon{0.98f, 0.83f, 0.70f, 1.0f};
    ew::Color SkyGround{0.24f, 0.31f, 0.52f, 1.0f};
    ew::Color SunColor{1.0f, 0.86f, 0.70f, 1.0f};
    float SunIntensity = 0.0f;
    ew::Vector3 SunAngles{0.0f};

    // Frames after the start during which a new game camera is given the look.
    static constexpr int WATCH_FRAMES = 30;

    void DescribeFields(ew::FieldTable& fields) override;
    void Start() override;
    void LateUpdate() override;

    // Gives `camera` this world's sky (public for the picture tests).
    void DressCamera(ew::Camera& camera) const;

private:
    void Apply();

    ew::Ref<ew::Camera> dressed_;
    int watchFrames_ = 0;
};
