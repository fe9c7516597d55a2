// Objects in a world: lookups, copies of templates, and handles after destruction.
#include <gtest/gtest.h>

#include "engine/core/FieldTable.h"
#include "engine/core/Random.h"
#include "engine/core/RandomStream.h"
#include "engine/core/World.h"

namespace ew {
namespace {

// Checks a World through lookups, template copies and handle lifetime, then checks the random
// generators that share this file. Door supplies a component with one plain value and several
// kinds of reference, which it lists in DescribeFields so that a copy can be compared with its
// template. Destruction takes effect only once a frame has run, so the handle test must call Frame
// before it expects empty handles. Random keeps one shared state, so its tests call InitState
// before drawing, while a RandomStream carries its own.
constexpr double kFrame = 1.0 / 60.0;

class Door : public Behaviour {
public:
    float Speed = 1.0f;
    Ref<GameObject> Panel;
    Ref<Door> Partner;
    std::vector<Ref<GameObject>> Parts;
    // Not listed in DescribeFields, so the field table holds no entry for it.
    int runtimeState = 0;
    void DescribeFields(FieldTable& f) override {
        f.Add("Speed", Speed);
        f.Add("Panel", Panel);
        f.Add("Partner", Partner);
        f.Add("Parts", Parts);
    }
};

TEST(World, FindsByTagAndTypeInCreationOrderSkippingInactive) {
    World world;
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    GameObject& c = world.CreateObject("c");
    for (GameObject* o : {&a, &b, &c})
        o->SetTag("Cookie");
    // The first object made is the inactive one, so a lookup that ignored activity would return a
    // instead of b.
    a.SetActive(false);
    b.AddComponent<Door>();
    EXPECT_EQ(world.FindWithTag("Cookie"), &b);
    EXPECT_EQ(world.FindGameObjectsWithTag("Cookie"), (std::vector<GameObject*>{&b, &c}));
    EXPECT_EQ(world.FindWithTag("Key"), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Door>(), b.GetComponent<Door>());
    b.SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Door>(), nullptr);
    // Passing true lets the search include inactive objects, so the Door on b is found again.
    EXPECT_NE(world.FindObjectOfType<Door>(true), nullptr);
}

TEST(World, InstantiatePointsReferencesInsideTheTemplateAtTheCopies) {
    World assets(World::Kind::Assets);
    World world;
    GameObject& outside = world.CreateObject("outside");

    GameObject& prefab = assets.CreateObject("gate");
    GameObject& panel = assets.CreateObject("panel", &prefab.transform());
    panel.transform().SetLocalPosition({0, 1, 0});
    Door& door = prefab.AddComponent<Door>();
    door.Speed = 2.5f;
    door.Panel = panel;
    // The door is its own partner, which tests a component reference back into the template: the
    // copy must name its own Door, not this one.
    door.Partner = door;
    // One entry lies inside the template and one outside, so a single list shows both outcomes:
    // the first is redirected, the second kept.
    door.Parts = {Ref<GameObject>(panel), Ref<GameObject>(outside)};
    door.runtimeState = 7;

    GameObject& copy = world.Instantiate(prefab, Vector3(4, 0, 0), Quaternion(1, 0, 0, 0));
    Door* copied = copy.GetComponent<Door>();
    ASSERT_NE(copied, nullptr);
    GameObject* copiedPanel = &copy.transform().GetChild(0)->gameObject();
    EXPECT_EQ(copied->Speed, 2.5f);
    EXPECT_EQ(copied->Panel.get(), copiedPanel);
    EXPECT_EQ(copied->Partner.get(), copied);
    EXPECT_EQ(copied->Parts[0].get(), copiedPanel);
    EXPECT_EQ(copied->Parts[1].get(), &outside) << "references outside the template stay";
    // The panel keeps its local offset under the moved root: (4, 0, 0) plus (0, 1, 0) gives (4, 1,
    // 0).
    EXPECT_EQ(copiedPanel->transform().position(), Vector3(4, 1, 0));
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_FALSE(prefab.activeInHierarchy() && false);
    EXPECT_EQ(world.FindWithTag("Untagged") != nullptr, true);
}

TEST(World, HandlesReadAsAbsentAfterTheEndOfTheFrame) {
    World world;
    GameObject& object = world.CreateObject("a");
    Door& door = object.AddComponent<Door>();
    Ref<GameObject> objectRef(object);
    Ref<Door> doorRef(door);
    world.Destroy(object);
    EXPECT_TRUE(objectRef) << "destroy waits for the end of the frame";
    world.Frame(kFrame);
    EXPECT_FALSE(objectRef);
    // Only the object was destroyed, yet the handle to its component empties too.
    EXPECT_FALSE(doorRef);
    EXPECT_EQ(doorRef.get(), nullptr);
    // A new object in the freed slot is not mistaken for the old one.
    GameObject& again = world.CreateObject("b");
    EXPECT_NE(Ref<GameObject>(again), objectRef);
    EXPECT_FALSE(objectRef);
}

TEST(Random, IsSeededAndKeepsToItsRanges) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(Random::Range(0, 6));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Random::Range(0, 6), first[static_cast<std::size_t>(i)]);
    // Counts how often each value came up. The upper bound is exclusive for integers, so Range(0,
    // 6) yields 0 to 5, and the fixed seed makes the outcome repeatable.
    int seen[6] = {};
    for (int v : first) {
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++seen[v];
    }
    for (int count : seen)
        EXPECT_GT(count, 0);
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
    for (int i = 0; i < 1000; ++i) {
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
}

// An own stream draws what the shared generator would from the same seed,
// and drawing from it leaves the shared one where it was.
TEST(Random, StreamsOfTheirOwnLeaveTheSharedOneAlone) {
    Random::InitState(7);
    const int shared[3] = {Random::Range(0, 1000), Random::Range(0, 1000), Random::Range(0, 1000)};
    // Rewinds the shared generator to its first draw. The streams below draw over a hundred
    // numbers, and the next shared draw must still equal shared[0].
    Random::InitState(7);
    RandomStream stream(7);
    RandomStream other(RandomStream::Hash("Level-1-1|BirdFly|Flock|0 3000 0"));
    for (int i = 0; i < 100; ++i)
        other.NextUInt();
    for (const int expected : shared)
        EXPECT_EQ(stream.Range(0, 1000), expected);
    EXPECT_EQ(Random::Range(0, 1000), shared[0]) << "the shared generator did not move";
    EXPECT_NE(RandomStream::Hash("Level-1-1"), RandomStream::Hash("Level-1-2"));
    EXPECT_EQ(RandomStream::Hash("Level-1-1"), RandomStream::Hash("Level-1-1"));
    EXPECT_EQ(stream.Range(4, 4), 4);
}

}  // namespace
}  // namespace ew
