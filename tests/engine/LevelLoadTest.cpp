// Level files: the hand-editable sample board loads into objects with the
// right tags, positions and fields; the map's orientation and origin.
#include <gtest/gtest.h>

#include "tests/support/Harness.h"
#include "tests/support/SceneTestComponents.h"

namespace ew::test {
namespace {

GameObject* At(Harness& h, const char* name, Vector3 position) {
    for (GameObject* o : h.world().AllObjects()) {
        if (o->Name() == name && o->transform().position() == position) return o;
    }
    return nullptr;
}

TEST(LevelLoad, SampleBoardHasItsCellsObjectsAndReferences) {
    Harness h(RegisterSceneTestComponents);
    SceneLoadResult level = h.LoadFile("assets/levels/Sample.level");
    ASSERT_TRUE(level) << level.error;
    EXPECT_EQ(level.roots.size(), 18u);  // 14 + 1 map cells, 3 placed objects

    // The top map row is the far (+z) side, x grows to the right, and the
    // bottom-left character sits on the origin cell.
    EXPECT_NE(At(h, "TestCell", {-2, 0, 1}), nullptr);
    EXPECT_EQ(At(h, "TestCell", {0, 0, 1}), nullptr);  // the '.' of the top row
    EXPECT_NE(At(h, "TestCell", {-2, 0, -1}), nullptr);
    EXPECT_NE(At(h, "TestCell", {2, 1, -1}), nullptr);  // the one cell of layer 1
    GameObject* sw = At(h, "TestSwitch", {-1, 0, 0});
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->tag(), "CellSwitch");
    EXPECT_EQ(h.AllWithTag("CellSwitch").size(), 1u);

    GameObject* gate = h.ById("gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->transform().position(), Vector3(0, 0, 1));
    EXPECT_EQ(gate->GetComponent<TestGate>()->state, TestGate::GateState::Closed);
    auto* s = sw->GetComponent<TestSwitch>();
    ASSERT_EQ(s->Gates.size(), 1u);
    EXPECT_EQ(s->Gates[0].get(), gate->GetComponent<TestGate>());
    // The prefab's reference to its own button points at this copy's button.
    ASSERT_TRUE(s->But);
    EXPECT_EQ(s->But->transform().parent(), &sw->transform());
    EXPECT_EQ(s->But->transform().position(), Vector3(-1, 0.55f, 0));

    EXPECT_EQ(h.Get<TestOrb>("orb")->color, Color::Green());
    EXPECT_EQ(h.ById("orb")->tag(), "Orb");
    GameObject* hero = h.WithTag("Player");
    ASSERT_EQ(hero, h.ById("hero"));
    EXPECT_EQ(hero->transform().position(), Vector3(0, 0.5f, -1));
    auto* th = hero->GetComponent<TestHero>();
    EXPECT_FLOAT_EQ(th->MaxSpeed, 4.0f);
    EXPECT_EQ(th->Legs.get(), hero->transform().Find("Legs"));
}

TEST(LevelLoad, LegendOverridesAndPlacedObjectsReferEachOther) {
    Harness h(RegisterSceneTestComponents);
    SceneLoadResult level = h.LoadText(R"(legend o TestOrb color=blue tag=Blue yaw=90 layer=2
legend t TestTeleport Partner=@far
map -1
    o t
place TestTeleport @far 5 0 5 Partner=@near name=Far
place TestTeleport @near 9 0 9 TestTeleport.Partner=@far scale=(1 2 1) active=false
)");
    ASSERT_TRUE(level) << level.error;
    GameObject* orb = At(h, "TestOrb", {0, -1, 0});
    ASSERT_NE(orb, nullptr);
    EXPECT_EQ(orb->tag(), "Blue");
    EXPECT_EQ(orb->layer(), 2);
    EXPECT_NEAR(orb->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(orb->GetComponent<TestOrb>()->color, Color::Blue());
    GameObject* cell = At(h, "TestTeleport", {2, -1, 0});  // a space is an empty cell too
    ASSERT_NE(cell, nullptr);
    GameObject* far = h.ById("far");
    GameObject* nearby = h.ById("near");
    EXPECT_EQ(far->Name(), "Far");
    EXPECT_EQ(cell->GetComponent<TestTeleport>()->Partner.get(), far->GetComponent<TestTeleport>());
    EXPECT_EQ(far->GetComponent<TestTeleport>()->Partner.get(), nearby->GetComponent<TestTeleport>());
    EXPECT_EQ(nearby->GetComponent<TestTeleport>()->Partner.get(), far->GetComponent<TestTeleport>());
    EXPECT_FALSE(nearby->activeSelf());
    EXPECT_EQ(nearby->transform().localScale(), Vector3(1, 2, 1));
}

}  // namespace
}  // namespace ew::test
