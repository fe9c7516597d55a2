// Ray casts and box overlaps on a small board: hit point and distance, all hits
// nearest first, triggers, layer masks, rays from inside a box, bad input, and
// objects moved by game code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace ew {
namespace {

constexpr double kFrame = 1.0 / 60;
const Vector3 kDown{0, -1, 0};

GameObject& MakeBox(World& world, const std::string& name, Vector3 at, bool trigger = false, int layer = 0) {
    GameObject& object = world.CreateObject(name);
    object.transform().SetPosition(at);
    object.SetLayer(layer);
    object.AddComponent<BoxCollider>().isTrigger = trigger;
    return object;
}

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const RaycastHit& h : hits)
        names.push_back(h.gameObject()->Name());
    return names;
}

// A 5 x 5 floor of cells at y = 0 (tops at 0.5), a wall on (2, 1, 0).
class PhysicsRaycast : public ::testing::Test {
protected:
    void SetUp() override {
        for (int x = -2; x <= 2; ++x) {
            for (int z = -2; z <= 2; ++z)
                MakeBox(world, "cell" + std::to_string(x) + std::to_string(z), {x, 0, z});
        }
        MakeBox(world, "wall", {2, 1, 0});
        world.Frame(kFrame);
    }
    World world;
};

TEST_F(PhysicsRaycast, DownwardRayFromHalfAboveACellTopHitsThatCell) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 1.0f, -1}, kDown, hit, 1.1f));
    EXPECT_EQ(hit.gameObject()->Name(), "cell1-1");
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
    EXPECT_FLOAT_EQ(hit.distance, 0.5f);
    EXPECT_EQ(hit.point, Vector3(1, 0.5f, -1));
    EXPECT_EQ(hit.normal, Vector3(0, 1, 0));

    // Too short to reach, or pointing away: nothing.
    EXPECT_FALSE(Physics::Raycast({1, 1.0f, -1}, kDown, hit, 0.4f));
    EXPECT_FALSE(Physics::Raycast({1, 1.0f, -1}, {0, 1, 0}, hit));
    EXPECT_EQ(hit.collider, nullptr);
    // Off the board.
    EXPECT_FALSE(Physics::Raycast({7, 1.0f, 0}, kDown, hit));
}

TEST_F(PhysicsRaycast, ForwardRayMeetsTheWallFaceAndTheUnscaledDirectionDoesNotMatter) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1.0f, 0}, {4, 0, 0}, hit, 2.0f));
    EXPECT_EQ(hit.gameObject()->Name(), "wall");
    EXPECT_FLOAT_EQ(hit.distance, 1.5f);
    EXPECT_EQ(hit.normal, Vector3(-1, 0, 0));
    EXPECT_FALSE(Physics::Raycast({0, 1.0f, 0}, {1, 0, 0}, hit, 1.0f))
        << "the hero's blocking ray is one long";
}

TEST_F(PhysicsRaycast, RaycastAllGivesEveryHitNearestFirstTriggersIncluded) {
    MakeBox(world, "orb", {0, 2, 0}, true);
    MakeBox(world, "below", {0, -3, 0});
    MakeBox(world, "deathbox", {0, -10, 0}, true).GetComponent<BoxCollider>()->size = {200, 1, 200};
    const auto hits = Physics::RaycastAll({0, 5, 0}, kDown);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"orb", "cell00", "below", "deathbox"}));
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    EXPECT_FLOAT_EQ(hits[3].distance, 14.5f);

    // Nearest hit is the trigger; ignoring triggers gives the cell.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, kDown, hit));
    EXPECT_EQ(hit.gameObject()->Name(), "orb");
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, kDown, hit, Physics::kInfinity, Physics::DefaultRaycastLayers,
                                 QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject()->Name(), "cell00");
    EXPECT_EQ(Names(Physics::RaycastAll({0, 5, 0}, kDown, 6.0f, Physics::AllLayers, QueryTriggers::Ignore)),
              (std::vector<std::string>{"cell00"}));
}

TEST_F(PhysicsRaycast, LayerMasksLeaveOutWhatTheyShould) {
    MakeBox(world, "ui", {-1, 3, 1}, false, 5);
    MakeBox(world, "ignored", {-1, 2, 1}, false, kIgnoreRaycastLayer);
    struct Case {
        LayerMask mask;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, {"ui", "cell-11"}},
        {Physics::AllLayers, {"ui", "ignored", "cell-11"}},
        {Physics::DefaultRaycastLayers & ~(1u << 5), {"cell-11"}},
        {1u << 5, {"ui"}},
        {0u, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(Physics::RaycastAll({-1, 10, 1}, kDown, Physics::kInfinity, c.mask)), c.hits)
            << "mask " << c.mask;
    }
}

TEST_F(PhysicsRaycast, RayFromInsideABoxSkipsThatBox) {
    // The hero stands on cell (0, 0): its own box holds the ray's origin.
    GameObject& hero = world.CreateObject("hero");
    hero.transform().SetPosition({0, 0.5f, 0});
    auto& box = hero.AddComponent<BoxCollider>();
    box.center = {0, 0.5f, 0};
    box.size = {0.6f, 1.0f, 0.6f};
    hero.AddComponent<Rigidbody>();
    world.Frame(kFrame);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(hero.transform().position() + Vector3(0, 0.5f, 0), kDown, hit, 0.6f));
    EXPECT_EQ(hit.gameObject()->Name(), "cell00");
    EXPECT_EQ(Names(Physics::RaycastAll({0, 1.0f, 0}, kDown, 0.6f)), (std::vector<std::string>{"cell00"}));
    // From outside, the hero's box is the first thing met.
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, kDown, hit));
    EXPECT_EQ(hit.gameObject()->Name(), "hero");
    EXPECT_FLOAT_EQ(hit.distance, 1.5f);
}

TEST_F(PhysicsRaycast, BadRaysHitNothingAndSayWhy) {
    LogCapture capture;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3(0.0f), hit));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "zero or non-finite"));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, std::nanf(""), 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, kDown, hit, -1.0f));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, kDown, hit, std::nanf("")));
    EXPECT_TRUE(Physics::RaycastAll({0, 1, 0}, Vector3(0.0f)).empty());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1) << "logged once";
}

TEST_F(PhysicsRaycast, CellsMovedOrSwitchedByGameCodeAreSeenFromTheNextFrame) {
    GameObject& cell = *world.Find("cell00");
    cell.transform().SetPosition({0, -4, 0});  // a walkway carried it down
    world.Frame(kFrame);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, kDown, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);

    // SyncTransforms makes a query see a move at once.
    cell.transform().SetPosition({0, 0, 0});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, kDown, hit));
    EXPECT_FLOAT_EQ(hit.distance, 0.5f);

    // A disabled collider is gone for rays at once.
    cell.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, kDown, hit, 1.0f));
}

TEST_F(PhysicsRaycast, ACellCarriedByItsParentIsSeenAndOneGoneBeforeTheNextStepIsForgotten) {
    GameObject& platform = world.CreateObject("platform");
    platform.transform().SetPosition({10, 0, 0});
    GameObject& carried = world.CreateObject("carried", &platform.transform());
    carried.AddComponent<BoxCollider>();
    world.Frame(kFrame);
    platform.transform().SetPosition({10, -3, 0});  // only the parent moves
    world.Frame(kFrame);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 1, 0}, kDown, hit));
    EXPECT_EQ(hit.gameObject(), &carried);
    EXPECT_FLOAT_EQ(hit.distance, 3.5f);

    // Moved, then gone before any step looked at it again.
    platform.transform().SetPosition({10, 0, 0});
    world.DestroyImmediate(carried);
    world.Frame(kFrame);
    EXPECT_FALSE(Physics::Raycast({10, 1, 0}, kDown, hit, 8.0f));
    // A body takes a cell on as its own and lets it go again: carried, then
    // watched once more.
    GameObject& cell = *world.Find("cell00");
    Rigidbody& body = cell.AddComponent<Rigidbody>();
    body.isKinematic = true;
    world.Frame(kFrame);
    body.SetEnabled(false);
    cell.transform().SetPosition({0, -2, 0});
    world.Frame(kFrame);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, kDown, hit));
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);
}

TEST_F(PhysicsRaycast, ScaledAndTurnedBoxesAndOverlapBox) {
    GameObject& beam = MakeBox(world, "beam", {0, 3, 0});
    beam.transform().SetLocalScale({3, 1, 1});
    beam.transform().SetEulerAngles({0, 90, 0});  // the long side now runs along z
    world.Frame(kFrame);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->Name(), "beam");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);

    const auto found = Physics::OverlapBox({2, 1, 0}, {0.4f, 0.4f, 0.4f});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().Name(), "wall");
    // Boxes that only touch the query do not overlap it.
    EXPECT_TRUE(Physics::OverlapBox({2, 2, 0}, {0.5f, 0.5f, 0.5f}).empty());
}

TEST(PhysicsRaycastWorld, NoWorldOrNoPhysicsHitsNothing) {
    RaycastHit hit;
    {
        World world;
        EXPECT_FALSE(Physics::Raycast({0, 1, 0}, kDown, hit));
        EXPECT_EQ(Physics::Current(), nullptr);
    }
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, kDown, hit));
    EXPECT_TRUE(Physics::RaycastAll({0, 1, 0}, kDown).empty());
}

}  // namespace
}  // namespace ew
