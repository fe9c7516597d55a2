/*
 * Turns a camera's pose, field of view and target size into matrices for drawing and into
 * conversions between screen pixels and world space. The matrices and the point conversions start
 * from eyePosition() and share the same clamped field of view and aspect(), so a tapped pixel
 * matches what is drawn there. Nothing is cached: each call reads the transform, fields and view
 * size afresh. Switching a camera on or off bumps the shared renderables version.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderablesVersion.h"

namespace ew {

int Camera::pixelWidth() const {
    // At least 1, because aspect() and ViewDirection divide by these sizes.
    return std::max(targetTexture ? targetTexture->width() : Input::ScreenWidth(), 1);
}

int Camera::pixelHeight() const {
    return std::max(targetTexture ? targetTexture->height() : Input::ScreenHeight(), 1);
}

float Camera::aspect() const {
    if (aspectOverride > 0.0f) return aspectOverride;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Vector3 Camera::eyePosition() const {
    const Vector3 at = transform().position();
    // Zero, infinite or NaN pullBack leaves the eye at the object, so a bad value can't spread
    // into the matrices.
    if (!(pullBack != 0.0f) || !std::isfinite(pullBack)) return at;
    return at - transform().rotation() * Vector3(0.0f, 0.0f, pullBack);
}

Matrix4 Camera::worldToCameraMatrix() const {
    // The game's frame has +z forward; GL's camera space looks down -z, so the
    // view mirrors z (and the GL backend winds front faces clockwise).
    const Matrix4 pose =
        glm::translate(Matrix4(1.0f), eyePosition()) * glm::mat4_cast(transform().rotation());
    // The mirror is applied after the inverse pose: a point 5 units ahead has z = 5 in the
    // camera's frame and -5 here.
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

Matrix4 Camera::projectionMatrix() const {
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Far stays beyond near, since the projection divides by their difference: near 0.3 with far
    // 0.1 gives far 0.3003.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), aspect(), nearPlane,
                            farPlane);
}

namespace {

// Camera-space direction (right, up, forward) through a screen point, with
// its forward part 1.
Vector3 ViewDirection(const Camera& camera, const Vector3& screen) {
    const float tanHalf = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1e-3f, 179.0f)) * 0.5f);
    // Maps pixels to -1..1 across the view: on a view 800 wide, x = 600 gives 2 * 600 / 800 - 1 =
    // 0.5.
    const float x = 2.0f * screen.x / static_cast<float>(camera.pixelWidth()) - 1.0f;
    const float y = 2.0f * screen.y / static_cast<float>(camera.pixelHeight()) - 1.0f;
    return Vector3(x * tanHalf * camera.aspect(), y * tanHalf, 1.0f);
}

}  // namespace

Ray Camera::ScreenPointToRay(const Vector3& screenPixel) const {
    const Vector3 local = ViewDirection(*this, screenPixel);
    const Quaternion rotation = transform().rotation();
    // The ray starts on the near plane, as the game's taps expect.
    return Ray(eyePosition() + rotation * (local * nearClipPlane), rotation * local);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPixel) const {
    // The forward part is 1, so scaling by z gives a depth along the view axis, not a length along
    // the slanted ray.
    const Vector3 local = ViewDirection(*this, screenPixel) * screenPixel.z;
    return eyePosition() + transform().rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 local = glm::inverse(transform().rotation()) * (world - eyePosition());
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f);
    const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
    // The tolerance grows with distance, as rounding error does: for a point 1000 units away,
    // depths under 0.001 count as on the camera plane.
    if (std::abs(local.z) < 1e-6f * std::max(1.0f, glm::length(local)))
        return Vector3(w * 0.5f, h * 0.5f, 0.0f);
    // Behind the camera local.z is negative, which mirrors x and y; callers can tell by the
    // negative z returned.
    const float x = local.x / (local.z * tanHalf * aspect());
    const float y = local.y / (local.z * tanHalf);
    return Vector3((x + 1.0f) * 0.5f * w, (y + 1.0f) * 0.5f * h, local.z);
}

Camera* Camera::main() {
    World* world = World::Current();
    if (!world) return nullptr;
    for (GameObject* object : world->FindGameObjectsWithTag("MainCamera")) {
        for (Camera* camera : object->GetComponents<Camera>()) {
            if (camera->enabled()) return camera;
        }
    }
    return nullptr;
}

void Camera::OnEnable() {
    RenderablesVersion::Bump();
}

void Camera::OnDisable() {
    RenderablesVersion::Bump();
}

void Camera::DescribeFields(FieldTable& fields) {
    fields.Add("FieldOfView", fieldOfView);
    fields.Add("NearClipPlane", nearClipPlane);
    fields.Add("FarClipPlane", farClipPlane);
    fields.Add("PullBack", pullBack);
    fields.Add("ClearFlags", clearFlags,
               {{"Sky", CameraClear::Sky},
                {"SolidColor", CameraClear::SolidColor},
                {"DepthOnly", CameraClear::DepthOnly}});
    fields.Add("BackgroundColor", backgroundColor);
    fields.Add("SkyTopColor", skyTopColor);
    fields.Add("SkyHorizonColor", skyHorizonColor);
    fields.Add("GroundColor", groundColor);
    fields.Add("Depth", depth);
}

}  // namespace ew
