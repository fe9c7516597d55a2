// Transform maths: hierarchy, degree helpers, the turns the game makes, and
// the stamps that tell a real change from ambient motion.
#include <gtest/gtest.h>

#include "engine/core/AmbientMotion.h"
#include "engine/core/World.h"

namespace ew {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Transform, YawTurnsForwardFromPlusZTowardPlusX) {
    World world;
    Transform& t = world.CreateObject("hero").transform();
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.forward(), {1, 0, 0});
    t.Rotate(Vector3(0, 1, 0), 90.0f);
    ExpectNear(t.forward(), {0, 0, -1});
    ExpectNear(t.eulerAngles(), {0, 180, 0});
    // Pitch looks down, as a camera tilted toward the board does.
    t.SetEulerAngles({30, 0, 0});
    EXPECT_LT(t.forward().y, 0.0f);
}

TEST(Transform, EulerRoundTripsThroughQuaternions) {
    const Vector3 cases[] = {{0, 0, 0},     {10, 20, 30}, {45, 270, 0},
                             {350, 5, 100}, {0, 359, 0},  {60, 135, 200}};
    for (const Vector3& degrees : cases) {
        const Vector3 back = ToEulerDegrees(EulerDegrees(degrees));
        const Quaternion a = EulerDegrees(degrees), b = EulerDegrees(back);
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f)
            << degrees.x << "," << degrees.y << "," << degrees.z;
    }
    ExpectNear(ToEulerDegrees(EulerDegrees({10, 20, 30})), {10, 20, 30}, 1e-3f);
}

TEST(Transform, ChildrenFollowParentsAndReparentingKeepsTheWorldPose) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 2});
    parent.transform().SetPosition({1, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    ExpectNear(child.transform().position(), {5, 0, 0});
    ExpectNear(child.transform().InverseTransformPoint(child.transform().position()), {0, 0, 0});

    child.transform().SetParent(nullptr);
    ExpectNear(child.transform().position(), {5, 0, 0});
    ExpectNear(child.transform().localScale(), {2, 2, 2});
    child.transform().SetParent(&parent.transform());
    ExpectNear(child.transform().localPosition(), {0, 0, 2});
    EXPECT_EQ(parent.transform().Find("child"), &child.transform());
}

TEST(Transform, RotateAroundOrbitsACameraAboutTheHero) {
    World world;
    Transform& camera = world.CreateObject("camera").transform();
    camera.SetPosition({0, 5, -4});
    for (int i = 0; i < 18; ++i)
        camera.RotateAround({0, 0, 0}, {0, 1, 0}, 5.0f);  // 90 degrees in steps
    ExpectNear(camera.position(), {-4, 5, 0});
    camera.LookAt({0, 0.5f, 0});
    const Vector3 toHero = glm::normalize(Vector3(0, 0.5f, 0) - camera.position());
    ExpectNear(camera.forward(), toHero);
}

TEST(Transform, SolidStampsMoveForRealChangesOnlyAndChildrenFollowTheirParents) {
    World world;
    GameObject& parent = world.CreateObject("Body");
    GameObject& child = world.CreateObject("Head", &parent.transform());
    Transform& body = parent.transform();
    Transform& head = child.transform();
    const std::uint64_t solid = head.solidStamp();
    const std::uint64_t placed = head.changeStamp();

    // An idle clip writing its pose is ambient motion: the matrix moves, the
    // solid stamp does not.
    {
        AmbientMotion::Scope ambient;
        body.SetLocalPosition(Vector3(0.0f, 0.1f, 0.0f));
    }
    EXPECT_FLOAT_EQ(head.position().y, 0.1f);
    EXPECT_NE(head.changeStamp(), placed);
    EXPECT_EQ(head.solidStamp(), solid);

    // Writing what is there already is no change at all.
    const std::uint64_t changes = Transform::Changes(), stamp = head.changeStamp();
    body.SetLocalPosition(Vector3(0.0f, 0.1f, 0.0f));
    head.SetLocalRotation(head.localRotation());
    EXPECT_EQ(Transform::Changes(), changes);
    EXPECT_EQ(head.changeStamp(), stamp);
    EXPECT_EQ(head.solidStamp(), solid);

    // Game code moving the parent is a real change, for the child too, and
    // so is a new parent.
    body.SetLocalPosition(Vector3(1.0f, 0.1f, 0.0f));
    const std::uint64_t moved = head.solidStamp();
    EXPECT_GT(moved, solid);
    head.SetParent(nullptr);
    EXPECT_GT(head.solidStamp(), moved);
}

}  // namespace
}  // namespace ew
