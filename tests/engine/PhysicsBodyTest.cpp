// Bodies through the real frame loop: landing on a cell, walls, speed, forces,
// kinematic placement, sleep, and collision enter between bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace ew {
namespace {

constexpr double kFrame = 1.0 / 60;

void RunFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i)
        world.Frame(kFrame);
}

GameObject& MakeCell(World& world, Vector3 at, std::string name = "cell") {
    GameObject& cell = world.CreateObject(std::move(name));
    cell.transform().SetPosition(at);
    cell.AddComponent<BoxCollider>();
    return cell;
}

// A hero-like body: its position is at its feet, its box rises from there.
Rigidbody& MakeBody(World& world, Vector3 feet, std::string name = "body") {
    GameObject& object = world.CreateObject(std::move(name));
    object.transform().SetPosition(feet);
    auto& box = object.AddComponent<BoxCollider>();
    box.center = {0, 0.4f, 0};
    box.size = {0.6f, 0.8f, 0.6f};
    return object.AddComponent<Rigidbody>();
}

// Steers its body by velocity every step, keeping the vertical speed, as the game's movers do.
class Walker : public Behaviour {
public:
    Vector3 speed{0.0f};
    void FixedUpdate() override {
        Rigidbody* body = GetComponent<Rigidbody>();
        body->velocity = {speed.x, body->velocity.y, speed.z};
    }
};

class CollisionLog : public Behaviour {
public:
    std::vector<Collision> hits;
    void OnCollisionEnter(Collision& c) override { hits.push_back(c); }
    int CountWith(const std::string& name) const {
        int n = 0;
        for (const Collision& c : hits)
            n += c.gameObject->Name() == name ? 1 : 0;
        return n;
    }
};

TEST(PhysicsBody, DroppedBodyLandsOnTheCellTopAndStaysThereStill) {
    World world;
    GameObject& cell = MakeCell(world, {0, 0, 0});
    Rigidbody& body = MakeBody(world, {0, 3, 0});
    RunFrames(world, 90);  // 1.5 s: a fall of 2.5 takes about 0.7 s
    EXPECT_NEAR(body.position().y, 0.5f, 1e-5f);
    EXPECT_EQ(body.velocity, Vector3(0.0f));

    // Many steps later it has not moved by a single bit, and it has gone to sleep.
    const Vector3 rest = body.position();
    for (int i = 0; i < 200; ++i) {
        world.Frame(kFrame);
        ASSERT_EQ(body.position(), rest) << "frame " << i;
    }
    EXPECT_TRUE(body.IsSleeping());

    // The cell vanishes (a ghost cell): the sleeping body wakes and falls.
    cell.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(body.IsSleeping());
    RunFrames(world, 10);
    EXPECT_LT(body.position().y, 0.4f);
    EXPECT_LT(body.velocity.y, 0.0f);
}

TEST(PhysicsBody, BodyPushedIntoAWallStopsFlushAgainstIt) {
    World world;
    for (int x = 0; x <= 4; ++x)
        MakeCell(world, {x, 0, 0});
    MakeCell(world, {3, 1, 0}, "wall");
    Rigidbody& body = MakeBody(world, {0, 0.5f, 0});
    body.gameObject().AddComponent<Walker>().speed = {3, 0, 0};
    RunFrames(world, 120);
    // The wall's face is at x = 2.5 and the body is 0.3 wide on each side.
    EXPECT_NEAR(body.position().x, 2.2f, 1e-5f);
    EXPECT_NEAR(body.position().y, 0.5f, 1e-5f);
    EXPECT_NEAR(body.position().z, 0.0f, 1e-6f);
}

TEST(PhysicsBody, FastBodiesDoNotTunnelThroughThinWalls) {
    for (float speed : {3.0f, 10.0f, 60.0f, 500.0f}) {
        World world;
        for (int z = 0; z <= 8; ++z)
            MakeCell(world, {0, 0, z});
        GameObject& wall = MakeCell(world, {0, 1, 6}, "wall");
        wall.GetComponent<BoxCollider>()->size = {1, 1, 0.05f};
        Rigidbody& body = MakeBody(world, {0, 0.5f, 0});
        body.gameObject().AddComponent<Walker>().speed = {0, 0, speed};
        RunFrames(world, 180);
        EXPECT_NEAR(body.position().z, 6.0f - 0.025f - 0.3f, 1e-4f) << "speed " << speed;
    }
}

TEST(PhysicsBody, ForceModesChangeVelocityAsTheyShould) {
    struct Case {
        ForceMode mode;
        Vector3 force;
        Vector3 beforeStep;  // velocity right after the call
        Vector3 afterStep;   // after one physics step
    };
    const float dt = 0.02f;
    const Case cases[] = {
        {ForceMode::Impulse, {4, 0, 0}, {2, 0, 0}, {2, 0, 0}},
        {ForceMode::VelocityChange, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}},
        {ForceMode::Force, {4, 0, 0}, {0, 0, 0}, {4 / 2.0f * dt, 0, 0}},
        {ForceMode::Acceleration, {4, 0, 0}, {0, 0, 0}, {4 * dt, 0, 0}},
    };
    for (const Case& c : cases) {
        World world;
        Rigidbody& body = MakeBody(world, {0, 10, 0});
        body.useGravity = false;
        body.mass = 2;
        world.Frame(kFrame);  // a first frame with no step in it
        body.AddForce(c.force, c.mode);
        EXPECT_EQ(body.velocity, c.beforeStep) << static_cast<int>(c.mode);
        world.Frame(kFrame);  // exactly one step
        EXPECT_NEAR(body.velocity.x, c.afterStep.x, 1e-6f) << static_cast<int>(c.mode);
    }
}

TEST(PhysicsBody, GravityDragAndConstraintsShapeTheFall) {
    World world;
    Rigidbody& free = MakeBody(world, {0, 100, 0}, "free");
    Rigidbody& dragged = MakeBody(world, {5, 100, 0}, "dragged");
    dragged.drag = 5;
    Rigidbody& held = MakeBody(world, {10, 100, 0}, "held");
    held.constraints = RigidbodyConstraints::FreezePositionY;
    RunFrames(world, 60);  // 50 steps
    EXPECT_NEAR(free.velocity.y, -9.81f, 1e-3f);
    EXPECT_GT(dragged.velocity.y, -2.5f);  // terminal speed about g / drag
    EXPECT_EQ(held.position().y, 100.0f);
}

TEST(PhysicsBody, KinematicBodyIgnoresGravityAndIsPlacedAtTheNextStep) {
    World world;
    Rigidbody& body = MakeBody(world, {0, 2, 0});
    body.isKinematic = true;
    body.velocity = {5, 0, 0};
    RunFrames(world, 30);
    EXPECT_EQ(body.position(), Vector3(0, 2, 0));
    body.MovePosition({3, 1, 0});
    EXPECT_EQ(body.position(), Vector3(0, 2, 0));
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(body.position(), Vector3(3, 1, 0));
}

TEST(PhysicsBody, SleepHoldsABodyUntilWokenOrGivenSpeed) {
    World world;
    Rigidbody& body = MakeBody(world, {0, 5, 0});
    body.velocity = {0, -3, 0};
    body.Sleep();
    EXPECT_EQ(body.velocity, Vector3(0.0f));
    RunFrames(world, 30);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(body.position().y, 5.0f);

    body.WakeUp();
    RunFrames(world, 3);
    EXPECT_LT(body.position().y, 5.0f);

    // A velocity set while asleep (the snail's start) wakes it at the next step.
    body.Sleep();
    body.velocity = {1, 0, 0};
    RunFrames(world, 3);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_GT(body.position().x, 0.0f);
}

TEST(PhysicsBody, TwoBodiesReportCollisionEnterOncePerContact) {
    World world;
    for (int x = -3; x <= 3; ++x)
        MakeCell(world, {x, 0, 0});
    Rigidbody& left = MakeBody(world, {-2, 0.5f, 0}, "left");
    Rigidbody& right = MakeBody(world, {2, 0.5f, 0}, "right");
    auto& leftLog = left.gameObject().AddComponent<CollisionLog>();
    auto& rightLog = right.gameObject().AddComponent<CollisionLog>();
    auto& leftWalk = left.gameObject().AddComponent<Walker>();
    auto& rightWalk = right.gameObject().AddComponent<Walker>();
    leftWalk.speed = {2, 0, 0};
    rightWalk.speed = {-2, 0, 0};
    RunFrames(world, 90);  // they meet in the middle and keep pushing
    EXPECT_NEAR(right.position().x - left.position().x, 0.6f, 1e-4f);
    ASSERT_EQ(leftLog.CountWith("right"), 1);
    ASSERT_EQ(rightLog.CountWith("left"), 1);

    const Collision* hit = nullptr;
    for (const Collision& c : leftLog.hits) {
        if (c.gameObject->Name() == "right") hit = &c;
    }
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->rigidbody, &right);
    EXPECT_EQ(hit->normal, Vector3(-1, 0, 0));  // from the other toward the receiver
    EXPECT_NEAR(hit->relativeVelocity.x, 4.0f, 1e-4f);
    EXPECT_NEAR(hit->point.x, (left.position().x + right.position().x) / 2, 1e-4f);

    // Apart and together again: a second contact.
    leftWalk.speed = {-2, 0, 0};
    rightWalk.speed = {2, 0, 0};
    RunFrames(world, 20);
    leftWalk.speed = {2, 0, 0};
    rightWalk.speed = {-2, 0, 0};
    RunFrames(world, 40);
    EXPECT_EQ(leftLog.CountWith("right"), 2);
    EXPECT_EQ(rightLog.CountWith("left"), 2);
}

TEST(PhysicsBody, KinematicBodiesAndCellsRaiseNoCollisionsBetweenThemselves) {
    World world;
    GameObject& cell = MakeCell(world, {0, 0, 0}, "cell");
    auto& cellLog = cell.AddComponent<CollisionLog>();
    Rigidbody& platform = MakeBody(world, {0, 0.5f, 0}, "platform");
    platform.isKinematic = true;
    RunFrames(world, 10);
    EXPECT_TRUE(cellLog.hits.empty());
}

}  // namespace
}  // namespace ew
