// The tall-screen framing of the game camera: the angle rule, and when the
// component applies it (only on a change of the view's shape, carrying a
// pinch across).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/web/PortraitFraming.h"
#include "engine/render/Camera.h"

namespace ew {
namespace {

constexpr float kWide = 16.0f / 9.0f;
constexpr float kPhone = 390.0f / 844.0f;

// The horizontal angle of a vertical one on a view of that shape.
float Across(float vertical, float aspect) {
    return glm::degrees(2.0f * std::atan(std::tan(glm::radians(vertical) * 0.5f) * aspect));
}

TEST(PortraitFraming, WidensTallViewsToTheReferenceWidthUpToTheCap) {
    struct Case {
        float wide, aspect, cap, expected;
        const char* what;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {25.0f, kWide, 69.9f, 25.0f, "the reference shape keeps its angle"},
        {25.0f, 2.4f, 69.9f, 25.0f, "a wider view keeps its angle"},
        {25.0f, 1.0f, 69.9f, 2.0f * glm::degrees(std::atan(std::tan(glm::radians(12.5f)) * kWide)),
         "a square"},
        {25.0f, kPhone, 69.9f, 69.9f, "the phone upright reaches the cap"},
        {40.0f, 1.0f, 30.0f, 40.0f, "a cap below the angle never narrows it"},
        {25.0f, 0.0f, 69.9f, 25.0f, "no view size: unchanged"},
        {25.0f, nan, 69.9f, 25.0f, "not a number: unchanged"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PortraitFraming::Widen(c.wide, c.aspect, kWide, c.cap), c.expected, 1e-3f) << c.what;
    // Uncapped, the tall view sees exactly as far across as the reference.
    EXPECT_NEAR(Across(PortraitFraming::Widen(25.0f, kPhone, kWide, 179.0f), kPhone), Across(25.0f, kWide),
                1e-3f);
    EXPECT_FLOAT_EQ(PortraitFraming::Widen(25.0f, kPhone, 0.0f, 69.9f), 25.0f) << "no reference: off";
    EXPECT_NEAR(PortraitFraming::Narrow(PortraitFraming::Widen(30.0f, 1.0f, kWide, 179.0f), 1.0f, kWide),
                30.0f, 1e-3f);
}

struct Framed {
    World world;
    GameObject& object = world.CreateObject("Main Camera");
    Camera& camera = object.AddComponent<Camera>();

    Framed(float fov, float aspect) {
        camera.fieldOfView = fov;
        camera.aspectOverride = aspect;
    }
};

TEST(PortraitFraming, AppliesOnAChangeOfShapeAndCarriesAPinch) {
    Framed f(25.0f, 1.0f);
    auto& framing = f.object.AddComponent<PortraitFraming>();
    const float square = PortraitFraming::Widen(25.0f, 1.0f, kWide, 69.9f);
    EXPECT_NEAR(f.camera.fieldOfView, square, 1e-4f) << "applied when it wakes";

    // A pinch sets the angle: the frames after it leave it alone.
    f.camera.fieldOfView = 40.0f;
    f.world.Frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(f.camera.fieldOfView, 40.0f);

    // The phone turns to landscape: the pinched view, in wide-view terms, is kept.
    f.camera.aspectOverride = kWide;
    f.world.Frame(1.0 / 60.0);
    const float pinchedWide = PortraitFraming::Narrow(40.0f, 1.0f, kWide);
    EXPECT_NEAR(f.camera.fieldOfView, pinchedWide, 1e-3f);
    EXPECT_NEAR(framing.wideFieldOfView(), pinchedWide, 1e-3f);

    // And back upright: capped, and unpinched the capped angle does not drift.
    f.camera.aspectOverride = kPhone;
    f.world.Frame(1.0 / 60.0);
    EXPECT_NEAR(f.camera.fieldOfView, 69.9f, 1e-4f);
    f.camera.aspectOverride = 1.0f;
    f.world.Frame(1.0 / 60.0);
    EXPECT_NEAR(f.camera.fieldOfView, PortraitFraming::Widen(pinchedWide, 1.0f, kWide, 69.9f), 1e-3f);
}

TEST(PortraitFraming, WithoutACameraWarnsAndDoesNothing) {
    World world;
    LogCapture capture;
    auto& object = world.CreateObject("Empty");
    object.AddComponent<PortraitFraming>();
    world.Frame(1.0 / 60.0);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no Camera"));
}

}  // namespace
}  // namespace ew
