#pragma once
// HeroSeeThrough: keeps the raccoon in sight. Every frame it tells the game
// camera where the raccoon stands (the middle of its body, Height above its
// feet) and how far around it to look (Radius); the renderer then draws any
// block, wall or gate standing between the camera and the raccoon thinned
// to a dither, so a camera turn never hides the raccoon behind a raised cell.
//
//   object Hero @hero            (Hero.prefab)
//       component HeroSeeThrough
//
// Scene values: Height (0.4), Radius (0.6). Bad input: with no camera
// tagged "MainCamera" (a test world) it does nothing and looks again a
// second later; a Radius at or below 0 switches the see-through off. When
// the raccoon goes (destroyed, deactivated) the camera's see-through is
// switched off again.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ew {
class Camera;
}

class HeroSeeThrough : public ew::Behaviour {
public:
    float Height = 0.4f;
    float Radius = 0.6f;

    // Frames between two looks for a camera while there is none.
    static constexpr int CAMERA_SEARCH_FRAMES = 60;

    void DescribeFields(ew::FieldTable& fields) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    ew::Ref<ew::Camera> camera_;
    int searchWait_ = 0;
};
