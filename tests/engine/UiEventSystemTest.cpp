#include <gtest/gtest.h>

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiHitArea.h"

namespace ew {
namespace {

class UiEventSystemTest : public testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        world.System<InputSystem>();
    }
    void TearDown() override { Input::Reset(); }

    UiHitArea& Area(float x, float y, float w, float h, const char* name = "Widget") {
        GameObject& object = world.CreateObject(name);
        auto& area = object.AddComponent<UiHitArea>();
        area.SetRect(x, y, w, h);
        return area;
    }

    World world;
};

TEST_F(UiEventSystemTest, RectangleCoversItsLowerLeftEdgesButNotItsUpperRightOnes) {
    Area(100.0f, 50.0f, 200.0f, 80.0f);
    struct Case {
        Vector2 point;
        bool over;
    };
    const Case cases[] = {
        {{100.0f, 50.0f}, true},  {{299.9f, 129.9f}, true},   {{200.0f, 90.0f}, true},
        {{300.0f, 90.0f}, false}, {{200.0f, 130.0f}, false},  {{99.9f, 90.0f}, false},
        {{200.0f, 49.9f}, false}, {{-200.0f, -90.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(c.point), c.over);
    }
}

TEST_F(UiEventSystemTest, OnlyEnabledAreasOnActiveObjectsCount) {
    const Vector2 p(50.0f, 50.0f);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(p)) << "a world without areas has no interface";

    UiHitArea& area = Area(0.0f, 0.0f, 100.0f, 100.0f);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(p));

    area.SetEnabled(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(p));
    area.SetEnabled(true);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(p));

    // A hidden panel: the area is still enabled, but its object is not active.
    GameObject& panel = world.CreateObject("Panel");
    GameObject& button = world.CreateObject("Button", &panel.transform());
    button.AddComponent<UiHitArea>().SetRect(200.0f, 0.0f, 50.0f, 50.0f);
    const Vector2 onButton(210.0f, 10.0f);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(onButton));
    panel.SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(onButton));
    panel.SetActive(true);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(onButton));
    ASSERT_NE(EventSystem::current(), nullptr);
    EXPECT_EQ(EventSystem::current()->AreaCount(), 2u);

    world.Destroy(area.gameObject());
    world.Frame(1.0 / 60.0);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(p));
    EXPECT_EQ(EventSystem::current()->AreaCount(), 1u);
}

TEST_F(UiEventSystemTest, LaterAreaLiesOverEarlierOneAndTemplatesNeverCatchTouches) {
    UiHitArea& back = Area(0.0f, 0.0f, 400.0f, 400.0f, "Panel");
    UiHitArea& front = Area(100.0f, 100.0f, 50.0f, 50.0f, "Button");
    EventSystem* events = EventSystem::current();
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->AreaAt({120.0f, 120.0f}), &front);
    EXPECT_EQ(events->AreaAt({10.0f, 10.0f}), &back);
    EXPECT_EQ(events->AreaAt({500.0f, 10.0f}), nullptr);

    // A template in an asset world never wakes; its copy joins the play world.
    World assets(World::Kind::Assets);
    world.MakeCurrent();
    GameObject& prefab = assets.CreateObject("Prefab");
    prefab.AddComponent<UiHitArea>().SetRect(600.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ(assets.FindSystem<EventSystem>(), nullptr);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(Vector2(605.0f, 5.0f)));
    world.Instantiate(prefab);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(Vector2(605.0f, 5.0f)));
}

TEST_F(UiEventSystemTest, BrokenRectangleCoversNothingAndSaysSo) {
    LogCapture capture;
    Area(0.0f, 0.0f, -10.0f, 50.0f, "Squashed");
    Area(std::numeric_limits<float>::quiet_NaN(), 0.0f, 10.0f, 10.0f, "Lost");
    Area(0.0f, 0.0f, 0.0f, 0.0f, "Collapsed");  // empty, but not an error
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'Squashed'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'Lost'"));
    for (Vector2 p : {Vector2(-5.0f, 10.0f), Vector2(0.0f, 0.0f), Vector2(5.0f, 5.0f)})
        EXPECT_FALSE(EventSystem::IsPointerOverGameObject(p));
}

TEST_F(UiEventSystemTest, FingerIsAskedAtWhereItIsThisFrame) {
    Area(0.0f, 0.0f, 100.0f, 100.0f);
    Input::Push(InputEvent::TouchDown(3, {50.0f, 50.0f}));
    Input::Push(InputEvent::TouchDown(4, {500.0f, 50.0f}));
    world.Frame(1.0 / 60.0);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(3));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(4));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(7)) << "a finger that is not down is over nothing";

    Input::Push(InputEvent::TouchMove(3, {150.0f, 50.0f}));
    world.Frame(1.0 / 60.0);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(3));
}

TEST(UiComponentsTest, SceneFilesCanNameTheHitArea) {
    ComponentRegistry registry;
    RegisterUiComponents(registry);
    const ComponentRegistry::Entry* entry = registry.Find("UiHitArea");
    ASSERT_NE(entry, nullptr);
    World world;
    GameObject& object = world.CreateObject("Button");
    EXPECT_NE(dynamic_cast<UiHitArea*>(&entry->factory(object)), nullptr);
}

}  // namespace
}  // namespace ew
