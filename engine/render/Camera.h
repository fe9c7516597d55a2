#pragma once
// Camera: a perspective view from its object along the object's forward
// (+z), with +x to the right of the screen and +y up. It needs no GPU: the
// game's tap path turns touches into rays with ScreenPointToRay even in
// headless tests.
//
// Screen points are pixels with the origin at the BOTTOM-LEFT of the view and
// y up (as Input reports touches); their z is the distance along the camera's
// forward. The view is the camera's target texture, or else the screen
// (Input::ScreenWidth/Height, updated from the window's size events).
//
//   ew::Camera* cam = ew::Camera::main();   // enabled camera tagged "MainCamera"
//   ew::Ray ray = cam->ScreenPointToRay(ew::Vector3(touch.position, 0.0f));
//
// The eye may sit a little behind the object (pullBack, along the view): a
// tall screen frames the same scene from further back while whatever moves
// the camera's object keeps its own placements (see PortraitFraming). Every
// view the camera gives (drawing, rays, screen points) starts at eyePosition().
//
// A camera on a degenerate view (size 0) behaves as a 1 x 1 view; points on
// the camera plane (z = 0) map to the screen centre instead of dividing by 0.

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"

namespace ew {

enum class CameraClear {
    Sky,         // a vertical gradient from the horizon to the zenith
    SolidColor,  // backgroundColor
    DepthOnly,   // keeps the colour underneath (overlay cameras)
};

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // 0 takes the aspect from the view's size.
    float aspectOverride = 0.0f;
    // How far behind its object the eye sits, along the view (0: at it).
    float pullBack = 0.0f;
    CameraClear clearFlags = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Color skyTopColor{0.36f, 0.55f, 0.82f, 1.0f};
    Color skyHorizonColor{0.93f, 0.84f, 0.76f, 1.0f};
    Color groundColor{0.42f, 0.38f, 0.42f, 1.0f};
    // Cameras draw in increasing depth; the main camera is usually 0.
    int depth = 0;
    // A point to keep in sight (xyz, world) and its radius (w): opaque
    // surfaces between the camera and it are drawn see-through (a dither
    // that leaves the point visible through them). w = 0: off.
    Vector4 seeThrough{0.0f};
    std::shared_ptr<RenderTexture> targetTexture;

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // Where the view starts: the object's position, pulled back along the view.
    Vector3 eyePosition() const;

    // World to camera space (looking down -z, as GL expects) and the projection.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;

    Ray ScreenPointToRay(const Vector3& screenPixel) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screenPixel) const;

    // The first enabled camera on an active object tagged "MainCamera" in the
    // current world, or nullptr.
    static Camera* main();

    // The RenderSystem keeps its list of cameras until one is switched on or off.
    void OnEnable() override;
    void OnDisable() override;

    void DescribeFields(FieldTable& fields) override;
};

}  // namespace ew
