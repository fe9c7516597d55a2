// Trigger enter and exit through the real frame loop: a body walking through a
// trigger, colliders enabled, disabled, deactivated and destroyed while they
// overlap, and pairs without a body.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace ew {
namespace {

constexpr double kFrame = 1.0 / 60;

void RunFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i)
        world.Frame(kFrame);
}

// Writes "enter:<other object>" and "exit:<other object>" as the calls come.
class TriggerLog : public Behaviour {
public:
    std::vector<std::string> calls;
    void OnTriggerEnter(Collider& other) override { calls.push_back("enter:" + other.gameObject().Name()); }
    void OnTriggerExit(Collider& other) override { calls.push_back("exit:" + other.gameObject().Name()); }
};

class Walker : public Behaviour {
public:
    Vector3 speed{0.0f};
    void FixedUpdate() override {
        Rigidbody* body = GetComponent<Rigidbody>();
        body->velocity = {speed.x, body->velocity.y, speed.z};
    }
};

GameObject& MakeBox(World& world, const std::string& name, Vector3 at, bool trigger,
                    Vector3 size = Vector3(1)) {
    GameObject& object = world.CreateObject(name);
    object.transform().SetPosition(at);
    auto& box = object.AddComponent<BoxCollider>();
    box.isTrigger = trigger;
    box.size = size;
    return object;
}

// The game's hero in small: a body with a solid box and, on a child, the
// trigger volume that meets orbs and switches.
struct Hero {
    GameObject* root;
    GameObject* volume;
    Rigidbody* body;
    TriggerLog* rootLog;
    TriggerLog* volumeLog;
};

Hero MakeHero(World& world, Vector3 at) {
    Hero h{};
    h.root = &world.CreateObject("hero");
    h.root->transform().SetPosition(at);
    auto& solid = h.root->AddComponent<BoxCollider>();
    solid.center = {0, 0.4f, 0};
    solid.size = {0.6f, 0.8f, 0.6f};
    h.body = &h.root->AddComponent<Rigidbody>();
    h.body->useGravity = false;
    h.rootLog = &h.root->AddComponent<TriggerLog>();
    h.volume = &world.CreateObject("volume", &h.root->transform());
    auto& trigger = h.volume->AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.center = {0, 0.4f, 0};
    trigger.size = {0.5f, 0.7f, 0.5f};
    h.volumeLog = &h.volume->AddComponent<TriggerLog>();
    return h;
}

using Calls = std::vector<std::string>;

TEST(PhysicsTrigger, BodyWalkingThroughATriggerEntersAndLeavesOnceOnBothSides) {
    World world;
    GameObject& orb = MakeBox(world, "orb", {3, 0.5f, 0}, true, {0.5f, 0.5f, 0.5f});
    auto& orbLog = orb.AddComponent<TriggerLog>();
    Hero hero = MakeHero(world, {0, 0.1f, 0});
    hero.root->AddComponent<Walker>().speed = {3, 0, 0};
    RunFrames(world, 60);  // from x = 0 to x = 3 ...
    hero.root->GetComponent<Walker>()->speed = {0, 0, 0};
    EXPECT_NE(std::find(orbLog.calls.begin(), orbLog.calls.end(), "enter:hero"), orbLog.calls.end());
    hero.root->GetComponent<Walker>()->speed = {3, 0, 0};
    RunFrames(world, 60);  // ... and on past the orb

    // The orb meets both of the hero's boxes; the hero's object hears of both,
    // its child volume only of its own contact.
    EXPECT_EQ(orbLog.calls, (Calls{"enter:hero", "enter:volume", "exit:volume", "exit:hero"}));
    EXPECT_EQ(hero.rootLog->calls, (Calls{"enter:orb", "enter:orb", "exit:orb", "exit:orb"}));
    EXPECT_EQ(hero.volumeLog->calls, (Calls{"enter:orb", "exit:orb"}));
}

TEST(PhysicsTrigger, ColliderEnabledWhileOverlappingEntersAtTheNextStep) {
    World world;
    Hero hero = MakeHero(world, {0, 0, 0});
    GameObject& cell = MakeBox(world, "ghost", {0, 0.5f, 0}, true);
    auto& cellLog = cell.AddComponent<TriggerLog>();
    auto* box = cell.GetComponent<BoxCollider>();
    box->SetEnabled(false);
    RunFrames(world, 5);
    EXPECT_TRUE(cellLog.calls.empty());

    box->SetEnabled(true);
    EXPECT_TRUE(cellLog.calls.empty()) << "enter waits for the step";
    RunFrames(world, 2);
    EXPECT_EQ(cellLog.calls, (Calls{"enter:hero", "enter:volume"}));

    // Disabled while overlapping: the exits come at once, to both sides.
    box->SetEnabled(false);
    EXPECT_EQ(cellLog.calls, (Calls{"enter:hero", "enter:volume", "exit:hero", "exit:volume"}));
    EXPECT_EQ(hero.volumeLog->calls, (Calls{"enter:ghost", "exit:ghost"}));
    RunFrames(world, 5);
    EXPECT_EQ(cellLog.calls.size(), 4u);
}

TEST(PhysicsTrigger, DeactivatedOrDestroyedObjectLeavesAndOnlyTheOtherSideHears) {
    World world;
    Hero hero = MakeHero(world, {0, 0, 0});
    GameObject& orb = MakeBox(world, "orb", {0, 0.5f, 0}, true, {0.5f, 0.5f, 0.5f});
    auto& orbLog = orb.AddComponent<TriggerLog>();
    RunFrames(world, 2);
    ASSERT_EQ(hero.volumeLog->calls, (Calls{"enter:orb"}));

    orb.SetActive(false);
    EXPECT_EQ(hero.volumeLog->calls, (Calls{"enter:orb", "exit:orb"}));
    EXPECT_EQ(orbLog.calls, (Calls{"enter:hero", "enter:volume"})) << "an inactive object gets no call";

    orb.SetActive(true);
    RunFrames(world, 2);
    EXPECT_EQ(hero.volumeLog->calls, (Calls{"enter:orb", "exit:orb", "enter:orb"}));

    // The hero's volume goes away with the object destroyed at the end of the frame.
    world.Destroy(*hero.volume);
    world.Frame(kFrame);
    EXPECT_EQ(orbLog.calls.back(), "exit:volume");
    RunFrames(world, 3);
    EXPECT_EQ(orbLog.calls.back(), "exit:volume");
}

TEST(PhysicsTrigger, NoEventsWhenNeitherSideHasABody) {
    World world;
    GameObject& a = MakeBox(world, "a", {0, 0, 0}, true);
    GameObject& b = MakeBox(world, "b", {0.2f, 0, 0}, false);
    GameObject& c = MakeBox(world, "c", {0, 0.2f, 0}, true);
    auto& logA = a.AddComponent<TriggerLog>();
    auto& logB = b.AddComponent<TriggerLog>();
    auto& logC = c.AddComponent<TriggerLog>();
    RunFrames(world, 10);
    a.transform().SetPosition({0.1f, 0, 0});  // moving by hand is not a body either
    RunFrames(world, 10);
    EXPECT_TRUE(logA.calls.empty());
    EXPECT_TRUE(logB.calls.empty());
    EXPECT_TRUE(logC.calls.empty());
}

// Takes the orb as soon as it is touched: switches the orb off inside the call.
class Picker : public Behaviour {
public:
    std::vector<std::string> calls;
    void OnTriggerEnter(Collider& other) override {
        calls.push_back("enter:" + other.gameObject().Name());
        other.gameObject().SetActive(false);
    }
    void OnTriggerExit(Collider& other) override { calls.push_back("exit:" + other.gameObject().Name()); }
};

TEST(PhysicsTrigger, ObjectSwitchedOffInsideAnEnterCallLeavesRightAfter) {
    World world;
    GameObject& orb = MakeBox(world, "orb", {0, 0.5f, 0}, true, {0.5f, 0.5f, 0.5f});
    GameObject& hero = world.CreateObject("hero");
    hero.AddComponent<BoxCollider>().center = {0, 0.5f, 0};
    hero.AddComponent<Rigidbody>().useGravity = false;
    auto& picker = hero.AddComponent<Picker>();
    RunFrames(world, 2);
    EXPECT_EQ(picker.calls, (Calls{"enter:orb", "exit:orb"}));
    EXPECT_FALSE(orb.activeSelf());
}

TEST(PhysicsTrigger, TriggerMovedByGameCodeOntoAStillBodyIsPickedUp) {
    World world;
    Hero hero = MakeHero(world, {0, 0, 0});
    GameObject& gate = MakeBox(world, "gate", {5, 0.5f, 0}, true);
    RunFrames(world, 3);
    EXPECT_TRUE(hero.volumeLog->calls.empty());
    gate.transform().SetPosition({0, 0.5f, 0});  // an animation slides it over the hero
    RunFrames(world, 2);
    EXPECT_EQ(hero.volumeLog->calls, (Calls{"enter:gate"}));
    gate.transform().SetPosition({5, 0.5f, 0});
    RunFrames(world, 2);
    EXPECT_EQ(hero.volumeLog->calls, (Calls{"enter:gate", "exit:gate"}));
}

}  // namespace
}  // namespace ew
