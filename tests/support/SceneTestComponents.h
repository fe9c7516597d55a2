#pragma once
// Small stand-ins for the game's board components, used by the scene and
// level tests and by the sample content in assets/prefabs/Test*.prefab and
// assets/levels/Sample.level. Each has a field of every kind the scene format
// knows, so the loader's whole value path is exercised without game code.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace ew::test {

// A plain component (no lifecycle), like a cell's mesh data.
class TestCell : public Component {
public:
    int Kind = 0;
    void DescribeFields(FieldTable& f) override { f.Add("Kind", Kind); }
};

class TestGate : public Behaviour {
public:
    enum class GateState { Opened = 0, Closed = 1 };
    GateState state = GateState::Opened;
    bool Enter = false;
    void DescribeFields(FieldTable& f) override {
        f.Add("state", state, {{"Opened", GateState::Opened}, {"Closed", GateState::Closed}});
        f.Add("Enter", Enter);
    }
};

class TestSwitch : public Behaviour {
public:
    std::vector<Ref<TestGate>> Gates;
    Ref<GameObject> But;
    void DescribeFields(FieldTable& f) override {
        f.Add("Gates", Gates);
        f.Add("But", But);
    }
};

class TestOrb : public Behaviour {
public:
    Color color = Color::Black();
    void DescribeFields(FieldTable& f) override { f.Add("color", color); }
};

class TestTeleport : public Behaviour {
public:
    Ref<TestTeleport> Partner;
    void DescribeFields(FieldTable& f) override { f.Add("Partner", Partner); }
};

// Remembers what its Awake could see, to show that a whole scene is active
// before the first Awake runs.
class TestHero : public Behaviour {
public:
    float MaxSpeed = 3.0f;
    std::string Greeting;
    Vector3 CamOffset{0.0f};
    std::vector<float> Route;
    std::vector<int> Steps;
    std::vector<std::string> Lines;
    Ref<Transform> Legs;
    bool sawCamera = false;
    int awakeCalls = 0;
    void DescribeFields(FieldTable& f) override {
        f.Add("MaxSpeed", MaxSpeed);
        f.Add("Greeting", Greeting);
        f.Add("CamOffset", CamOffset);
        f.Add("Route", Route);
        f.Add("Steps", Steps);
        f.Add("Lines", Lines);
        f.Add("Legs", Legs);
    }
    void Awake() override {
        ++awakeCalls;
        sawCamera = world() && world()->FindWithTag("MainCamera") != nullptr;
    }
};

inline void RegisterSceneTestComponents(ComponentRegistry& registry) {
    registry.Register<TestCell>("TestCell");
    registry.Register<TestGate>("TestGate");
    registry.Register<TestSwitch>("TestSwitch");
    registry.Register<TestOrb>("TestOrb");
    registry.Register<TestTeleport>("TestTeleport");
    registry.Register<TestHero>("TestHero");
}

}  // namespace ew::test
