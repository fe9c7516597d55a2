// Cameras without a GPU: screen points to rays and back, and the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace ew {
namespace {

// Tagging the object lets Camera::main() find it, and the off-screen target sets the pixel range
// the tests work in: x from 0 to width, y from 0 to height, with no window needed. The returned
// reference points into the world, so the world has to outlive it.
Camera& MakeCamera(World& world, int width, int height) {
    GameObject& object = world.CreateObject("Main Camera");
    object.SetTag("MainCamera");
    Camera& camera = object.AddComponent<Camera>();
    camera.targetTexture = std::make_shared<RenderTexture>(width, height, 0);
    return camera;
}

TEST(RenderCamera, CentreRayHitsWhatTheCameraLooksAt) {
    World world;
    Camera& camera = MakeCamera(world, 1280, 720);
    camera.transform().SetPosition(Vector3(3.0f, 6.0f, -4.0f));
    const Vector3 target(0.5f, 0.0f, 1.0f);
    camera.transform().LookAt(target);
    // (640, 360) is half of 1280 x 720, so this ray must run along the camera's forward axis,
    // which LookAt has just aimed at the target.
    const Ray ray = camera.ScreenPointToRay(Vector3(640.0f, 360.0f, 0.0f));
    const Vector3 toTarget = glm::normalize(target - camera.transform().position());
    EXPECT_NEAR(glm::dot(ray.direction, toTarget), 1.0f, 1e-5f);
    // The ray starts on the near plane.
    EXPECT_NEAR(glm::length(ray.origin - camera.transform().position()), camera.nearClipPlane, 1e-4f);
    const Vector3 screen = camera.WorldToScreenPoint(target);
    EXPECT_NEAR(screen.x, 640.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 360.0f, 1e-2f);
    // The z of a screen point is its depth in world units. The target lies on the axis, so here
    // the depth equals the straight-line distance.
    EXPECT_NEAR(screen.z, glm::length(target - camera.transform().position()), 1e-4f);
}

TEST(RenderCamera, CornerRaysMatchTheFieldOfViewWithOriginBottomLeft) {
    World world;
    Camera& camera = MakeCamera(world, 800, 400);
    camera.fieldOfView = 50.0f;
    const float halfV = glm::radians(25.0f);
    // The half angles are linked through their tangents, not in proportion: the aspect is 800 /
    // 400 = 2, so tan(25) = 0.466 becomes 0.933 and halfH is about 43 degrees, not 50.
    const float halfH = std::atan(std::tan(halfV) * 2.0f);
    struct Case {
        Vector3 pixel;
        float sx, sy;  // expected signs of right and up
    };
    for (const Case& c : {Case{{0, 0, 0}, -1, -1}, Case{{800, 0, 0}, 1, -1}, Case{{800, 400, 0}, 1, 1},
                          Case{{0, 400, 0}, -1, 1}}) {
        const Ray ray = camera.ScreenPointToRay(c.pixel);
        // Identity camera: right is +x, up +y, forward +z.
        EXPECT_NEAR(std::atan2(ray.direction.x, ray.direction.z), c.sx * halfH, 1e-4f);
        // A corner ray leans both ways at once, so each angle is measured in its own plane through
        // the z axis. The plain angle to the axis would mix the two.
        EXPECT_NEAR(std::atan2(ray.direction.y, ray.direction.z), c.sy * halfV, 1e-4f);
    }
    // The top edge's middle lies exactly half the vertical field above the axis.
    const Ray top = camera.ScreenPointToRay(Vector3(400.0f, 400.0f, 0.0f));
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, Vector3(0, 0, 1)))), 25.0f, 1e-3f);
}

TEST(RenderCamera, ScreenAndWorldPointsRoundTripUnderAnyPose) {
    World world;
    Camera& camera = MakeCamera(world, 640, 480);
    camera.transform().SetPosition(Vector3(-2.0f, 5.0f, 3.0f));
    camera.transform().SetEulerAngles(Vector3(40.0f, 135.0f, 10.0f));
    for (const Vector3 p : {Vector3(0, 0, 0), Vector3(1.5f, -2.0f, 0.5f), Vector3(-4.0f, 1.0f, -1.0f)}) {
        const Vector3 screen = camera.WorldToScreenPoint(p);
        // A point on or behind the camera plane has no pixel that leads back to it, so the round
        // trip holds for positive depths alone.
        if (screen.z <= 0.0f) continue;
        const Vector3 back = camera.ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f);
        const Ray ray = camera.ScreenPointToRay(screen);
        // This is the point of the ray's line nearest to p, found by projecting p onto the
        // direction, which must have unit length. It coincides with p just when the ray passes
        // through p.
        const Vector3 closest = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
        EXPECT_NEAR(glm::length(closest - p), 0.0f, 1e-3f);
    }
    // A point on the camera plane maps to the centre instead of dividing by 0.
    const Vector3 flat =
        camera.WorldToScreenPoint(camera.transform().position() + camera.transform().right());
    EXPECT_FLOAT_EQ(flat.x, 320.0f);
    EXPECT_NEAR(flat.z, 0.0f, 1e-5f);
}

TEST(RenderCamera, APulledBackEyeSeesFromBehindItsObjectInEveryView) {
    World world;
    Camera& camera = MakeCamera(world, 390, 844);
    camera.transform().SetPosition(Vector3(-7.0f, 4.8f, -4.0f));
    const Vector3 target(0.0f, 1.04f, 0.0f);
    camera.transform().LookAt(target);
    const Vector3 side(1.0f, 0.5f, -1.0f);
    const Vector3 before = camera.WorldToScreenPoint(side);
    // The transform stays where it is; the eye alone moves, straight back along the view
    // direction, so later checks must measure from eyePosition().
    camera.pullBack = 3.0f;
    const Vector3 eye = camera.eyePosition();
    EXPECT_NEAR(glm::length(eye - camera.transform().position()), 3.0f, 1e-4f);
    EXPECT_NEAR(
        glm::dot(glm::normalize(target - eye), glm::normalize(target - camera.transform().position())), 1.0f,
        1e-6f);
    // What it looks at stays in the middle, the rest draws in toward it.
    const Vector3 centre = camera.WorldToScreenPoint(target);
    EXPECT_NEAR(centre.x, 195.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 422.0f, 1e-2f);
    const Vector3 after = camera.WorldToScreenPoint(side);
    EXPECT_LT(glm::length(Vector2(after) - Vector2(centre)), glm::length(Vector2(before) - Vector2(centre)));
    // Rays and points come from the eye, and the view matrix puts it at the origin.
    const Ray ray = camera.ScreenPointToRay(after);
    // The cross product of two unit vectors has the sine of their angle as its length, so zero
    // means the ray points from the eye at the side point.
    EXPECT_NEAR(glm::length(glm::cross(ray.direction, glm::normalize(side - eye))), 0.0f, 1e-4f);
    // A view matrix still built from the transform's position would leave the eye 3 units from the
    // origin.
    EXPECT_NEAR(glm::length(Vector3(camera.worldToCameraMatrix() * Vector4(eye, 1.0f))), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(camera.ScreenToWorldPoint(after) - side), 0.0f, 1e-3f);
}

TEST(RenderCamera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    World world;
    world.CreateObject("Untagged").AddComponent<Camera>();
    // The camera made above is enabled but has no tag, and being the sole camera does not make it
    // the main one.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera(world, 10, 10);
    Camera& second = MakeCamera(world, 10, 10);
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    // Switching off the whole object must rule a camera out just as disabling the component did
    // for the first one.
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace ew
