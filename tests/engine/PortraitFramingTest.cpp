// The tall-screen framing of the game camera: the angle rule, and when the
// component applies it (only on a change of the view's shape, carrying a
// pinch across).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/PortraitFraming.h"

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

TEST(PortraitFraming, PullsATallViewBackUntilItIsAsWideAtTheFocus) {
    const float capped = PortraitFraming::Widen(25.0f, kPhone, kWide, 69.9f);
    const float back = PortraitFraming::PullBack(25.0f, capped, kPhone, kWide, 9.0f, 1.2f);
    // At 9 + back the tall view is 1.2 times as wide as the 16:9 view at 9.
    const float tallHalf = (9.0f + back) * std::tan(glm::radians(capped) * 0.5f) * kPhone;
    const float wideHalf = 9.0f * std::tan(glm::radians(25.0f) * 0.5f) * kWide;
    EXPECT_NEAR(tallHalf, 1.2f * wideHalf, 1e-3f);
    struct Case {
        float fov, aspect, focus, scale;
        const char* what;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case none[] = {
        {25.0f, kWide, 9.0f, 1.2f, "the reference shape"},
        {25.0f, 2.4f, 9.0f, 1.2f, "a wider view"},
        {capped, kPhone, 0.0f, 1.2f, "no focus: widening only"},
        {capped, kPhone, nan, 1.2f, "a focus that is not a number"},
        {capped, kPhone, 9.0f, -1.0f, "a negative width scale"},
        {89.0f, 1.0f, 9.0f, 1.0f, "a view already wide enough"},
    };
    for (const Case& c : none)
        EXPECT_EQ(PortraitFraming::PullBack(25.0f, c.fov, c.aspect, kWide, c.focus, c.scale), 0.0f) << c.what;
}

TEST(PortraitFraming, SetsTheCameraPullBackOnlyWithAFocus) {
    World world;
    GameObject& object = world.CreateObject("Main Camera");
    Camera& camera = object.AddComponent<Camera>();
    camera.fieldOfView = 25.0f;
    camera.aspectOverride = kPhone;
    auto& framing = object.AddComponent<PortraitFraming>();
    EXPECT_EQ(camera.pullBack, 0.0f);
    framing.focusDistance = 9.0f;
    world.Frame(1.0 / 60.0);
    EXPECT_GT(camera.pullBack, 0.0f);
    const float pulled = camera.pullBack;
    // A pinch zooms from there; it does not move the eye.
    camera.fieldOfView = 40.0f;
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(camera.pullBack, pulled);
    // A new start forgets the pinch.
    framing.SetWideFieldOfView(25.0f);
    EXPECT_NEAR(camera.fieldOfView, 69.9f, 1e-4f);
    framing.focusDistance = 0.0f;
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(camera.pullBack, 0.0f);
    camera.aspectOverride = kWide;
    framing.focusDistance = 9.0f;
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(camera.pullBack, 0.0f) << "a desktop window is not pulled back";
    EXPECT_NEAR(camera.fieldOfView, 25.0f, 1e-3f);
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
