// The interface's pointer and selection: what is under a touch (the board's
// question), presses and clicks, enter and leave, keyboard and gamepad
// navigation, and the widgets that answer them.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/UiTestScreen.h"

namespace ew {
namespace {

class UiEventSystemTest : public testing::Test {
protected:
    // Input is static, so it is cleared before the test and again in TearDown; gtest makes a new
    // fixture, and with it a new world, for each test.
    void SetUp() override {
        Input::Reset();
        world.System<InputSystem>();
    }
    void TearDown() override { Input::Reset(); }

    // x and y are the lower left corner, w and h the size. The object comes back with a UiImage on
    // it, which is what catches the pointer.
    GameObject& Area(float x, float y, float w, float h, const char* name = "Widget") {
        return UiTestScreen::Rect(world, x, y, w, h, name);
    }
    template <class T>
    T& Widget(float x, float y, float w, float h, const char* name) {
        // The widget goes on the same object as the image, so a hit on the image is a hit on the
        // widget.
        return Area(x, y, w, h, name).AddComponent<T>();
    }
    // Events given in one call all land in the same frame. Tests send a press and its release in
    // separate calls so that the state in between can be checked.
    void Frame(std::initializer_list<InputEvent> events = {}) {
        for (const InputEvent& e : events)
            Input::Push(e);
        world.Frame(1.0 / 60.0);
    }
    // Needs a current event system: ask only once the world has an interface and a frame or a
    // pointer query has run.
    EventSystem& events() { return *EventSystem::current(); }
    GameObject* selected() { return events().currentSelectedGameObject(); }

    World world;
};

// The area spans x 100 to 300 and y 50 to 130. The lower ends count and the upper ends do not, so
// two widgets side by side never both claim the edge they share.
TEST_F(UiEventSystemTest, RectangleCoversItsLowerLeftEdgesButNotItsUpperRightOnes) {
    // No frame is run after this; the query has to take in the new area by itself.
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

// Switches off one condition at a time and back on again, so that every "not over" answer has a
// single cause.
TEST_F(UiEventSystemTest, OnlyShownGraphicsThatCatchThePointerCount) {
    const Vector2 p(50.0f, 50.0f);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(p)) << "a world without canvases has no interface";

    GameObject& area = Area(0.0f, 0.0f, 100.0f, 100.0f);
    auto* image = area.GetComponent<UiImage>();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(p));
    image->SetEnabled(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(p));
    image->SetEnabled(true);
    image->raycastTarget = false;  // a picture the pointer goes through
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(p));
    image->raycastTarget = true;

    // A hidden panel, a group that lets touches through, a canvas switched off.
    GameObject& panel = Area(200.0f, 0.0f, 100.0f, 100.0f, "Panel");
    // Inside the panel, x 200 to 300, and outside the first area, which ends at 100, so each point
    // tests one object.
    const Vector2 onPanel(210.0f, 10.0f);
    panel.SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(onPanel));
    panel.SetActive(true);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(onPanel));
    // The group sits on the panel itself and is changed by plain field writes; the very next query
    // must respect them.
    auto& group = panel.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(onPanel));
    group.blocksRaycasts = true;
    // Both areas hang on this canvas. It has to be switched on again, or the checks after the
    // Destroy would fail for the wrong reason.
    UiTestScreen::Canvas(world).GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(p));
    UiTestScreen::Canvas(world).GetComponent<Canvas>()->SetEnabled(true);

    world.Destroy(area);
    // Destroy gets a frame to take effect before the question is asked again.
    Frame();
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(p));
    // The neighbour on the same canvas must survive the removal.
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(onPanel));
}

TEST_F(UiEventSystemTest, LaterWidgetLiesOverEarlierOneAndTemplatesNeverCatchTouches) {
    GameObject& back = Area(0.0f, 0.0f, 400.0f, 400.0f, "Panel");
    GameObject& front = Area(100.0f, 100.0f, 50.0f, 50.0f, "Button");
    EventSystem::IsPointerOverGameObject(Vector2(0.0f, 0.0f));  // lays out
    // (120, 120) lies in both rectangles and the one created later wins; (10, 10) lies only in the
    // back one, and (500, 10) is past its right edge at 400.
    EXPECT_EQ(events().ObjectAt({120.0f, 120.0f}), &front);
    EXPECT_EQ(events().ObjectAt({10.0f, 10.0f}), &back);
    EXPECT_EQ(events().ObjectAt({500.0f, 10.0f}), nullptr);

    // A template in an asset world never wakes; its copy joins the play world.
    World assets(World::Kind::Assets);
    // The static queries name no world, so the play world must be the current one when they are
    // asked.
    world.MakeCurrent();
    GameObject& prefab = assets.CreateObject("Prefab");
    prefab.AddComponent<Canvas>();
    GameObject& child = assets.CreateObject("Dot", &prefab.transform());
    // Covers x 600 to 610 and y 0 to 10, clear of the panel that ends at 400, so a hit at (605, 5)
    // can come from nothing but the copy.
    child.AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {600, 0}, {10, 10});
    child.AddComponent<UiImage>();
    // Adding a canvas to the asset world must not start an interface system there.
    EXPECT_EQ(assets.FindSystem<UiSystem>(), nullptr);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(Vector2(605.0f, 5.0f)));
    world.Instantiate(prefab);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(Vector2(605.0f, 5.0f)));
}

// The points are picked to catch wrong repairs. (-5, 10) would be hit if the width of -10 were
// flipped into a box from -10 to 0, and (5, 5) if the NaN were read as zero.
TEST_F(UiEventSystemTest, BrokenRectangleCoversNothingAndSaysSoOnce) {
    // In place before the areas are made, so no message can slip past it.
    LogCapture capture;
    Area(0.0f, 0.0f, -10.0f, 50.0f, "Squashed");  // a negative size is an empty box
    Area(std::numeric_limits<float>::quiet_NaN(), 0.0f, 10.0f, 10.0f, "Lost");
    for (Vector2 p : {Vector2(-5.0f, 10.0f), Vector2(0.0f, 0.0f), Vector2(5.0f, 5.0f)})
        EXPECT_FALSE(EventSystem::IsPointerOverGameObject(p));
    // Three queries and one message: the report is not repeated for each look, and the empty box
    // is not reported at all.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'Lost'"));
}

// Uses the overload that takes a finger's id instead of a point. Moving finger 3 from 50 to 150
// takes it past the right edge at 100.
TEST_F(UiEventSystemTest, FingerIsAskedAtWhereItIsThisFrame) {
    Area(0.0f, 0.0f, 100.0f, 100.0f);
    Frame({InputEvent::TouchDown(3, {50.0f, 50.0f}), InputEvent::TouchDown(4, {500.0f, 50.0f})});
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(3));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(4));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(7)) << "a finger that is not down is over nothing";
    Frame({InputEvent::TouchMove(3, {150.0f, 50.0f})});
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(3));
}

// A behaviour that writes down the pointer calls it gets and a named call.
class PointerLog : public Behaviour, public AnimationEventTarget {
public:
    // In order of arrival, so tests can check sequence as well as number.
    std::vector<std::string> calls;
    void OnPointerEnter(PointerEvent&) override { calls.push_back("enter"); }
    void OnPointerExit(PointerEvent&) override { calls.push_back("exit"); }
    void DescribeAnimationEvents(AnimationEventTable& t) override {
        // The lambda holds this, so the table must not be used once the component is gone.
        t.Add("ButtonPlay", [this] { calls.push_back("ButtonPlay"); });
    }
};

// The button spans x 100 to 300 and y 100 to 180. A click needs the press and the release on the
// same button; what the finger does in between does not matter.
TEST_F(UiEventSystemTest, PressAndReleaseOnAButtonClicksOnceAndADragOffDoesNot) {
    auto& button = Widget<Button>(100, 100, 200, 80, "Play");
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    // By touch: down and up on it.
    Frame({InputEvent::TouchDown(0, {150, 120})});
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    // Let go a little away from where it went down but still on the button, as real fingers do.
    Frame({InputEvent::TouchUp(0, {160, 125})});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.isPressed());
    Frame();
    EXPECT_EQ(clicks, 1) << "one click per press";

    // Dragged off and let go outside: no click; dragged back on: a click.
    Frame({InputEvent::TouchDown(1, {150, 120})});
    Frame({InputEvent::TouchMove(1, {600, 400})});
    Frame({InputEvent::TouchUp(1, {600, 400})});
    EXPECT_EQ(clicks, 1);
    Frame({InputEvent::TouchDown(1, {150, 120})});
    Frame({InputEvent::TouchMove(1, {600, 400})});
    // Back inside at (250, 150) before the release, so this press counts again.
    Frame({InputEvent::TouchMove(1, {250, 150})});
    Frame({InputEvent::TouchUp(1, {250, 150})});
    EXPECT_EQ(clicks, 2);

    // Begun elsewhere and let go on it: no click. A cancelled touch: none.
    Frame({InputEvent::TouchDown(2, {600, 400})});
    Frame({InputEvent::TouchUp(2, {150, 120})});
    Frame({InputEvent::TouchDown(2, {150, 120})});
    // Over the button when cancelled, so it is the cancel and not the position that prevents the
    // click.
    Frame({InputEvent::TouchCancel(2, {150, 120})});
    EXPECT_EQ(clicks, 2);

    // The mouse; and a button that cannot be used does not click.
    Frame({InputEvent::MouseDown(0, {150, 120})});
    Frame({InputEvent::MouseUp(0, {150, 120})});
    EXPECT_EQ(clicks, 3);
    button.SetInteractable(false);
    Frame({InputEvent::MouseDown(0, {150, 120})});
    Frame({InputEvent::MouseUp(0, {150, 120})});
    EXPECT_EQ(clicks, 3);
}

// Covers two separate routes: a click goes by name to the object set as target, while enter and
// exit go to behaviours on the hovered object itself.
TEST_F(UiEventSystemTest, ClickReachesTheNamedCallAndEnterLeaveReachEveryBehaviour) {
    GameObject& menu = world.CreateObject("Menu");
    auto& target = menu.AddComponent<PointerLog>();
    auto& button = Widget<Button>(100, 100, 200, 80, "Play");
    button.onClickTarget = &menu;
    button.onClickCall = "ButtonPlay";
    // This one offers a "ButtonPlay" call too. Its list must hold just enter and exit, which shows
    // that the named call went to the target alone.
    auto& hover = button.gameObject().AddComponent<PointerLog>();
    // A label on the button lets the pointer through to it.
    GameObject& label = world.CreateObject("Label", &button.transform());
    // Fills the button but has no graphic, so there is nothing on it to catch the pointer.
    label.AddComponent<RectTransform>().Stretch();

    Frame({InputEvent::MouseMove({150, 120})});
    EXPECT_TRUE(button.isHovered());
    Frame({InputEvent::MouseDown(0, {150, 120})});
    Frame({InputEvent::MouseUp(0, {150, 120})});
    Frame({InputEvent::MouseMove({700, 500})});
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(target.calls, std::vector<std::string>{"ButtonPlay"});
    EXPECT_EQ(hover.calls, (std::vector<std::string>{"enter", "exit"}));

    LogCapture capture;
    button.onClickCall = "NoSuchCall";
    // Pressed from code, without a pointer; the name is looked up all the same.
    button.Press();
    button.Press();
    EXPECT_EQ(capture.Count(LogLevel::Error), 1) << "a wrong name is reported once";
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "NoSuchCall"));
}

// Four buttons in a cross around a middle one; the right one disabled.
class NavigationTest : public UiEventSystemTest {
protected:
    // The base goes first, since it clears the input and makes the input system. The buttons are
    // slightly out of line on purpose: Down is 20 to the right of Middle, Left is 20 lower and
    // Right is 10 higher, so neighbours must be found without exact alignment.
    void SetUp() override {
        UiEventSystemTest::SetUp();
        middle = &Widget<Button>(500, 300, 100, 60, "Middle");
        up = &Widget<Button>(500, 500, 100, 60, "Up");
        down = &Widget<Button>(520, 100, 100, 60, "Down");
        left = &Widget<Button>(200, 280, 100, 60, "Left");
        right = &Widget<Button>(800, 310, 100, 60, "Right");
        farRight = &Widget<Button>(1100, 300, 100, 60, "FarRight");
        right->SetInteractable(false);
        // Gets the interface running, so that events() can be used from the first line of a test.
        Frame();
    }
    // One full press, down in one frame and up in the next, so the following push of the same key
    // counts as a new one. Returns what is selected afterwards.
    GameObject* Push(InputEvent down_, InputEvent up_) {
        Frame({down_});
        Frame({up_});
        return selected();
    }
    // Inside the class Key means this method, so the type needs its namespace. In Key::Down only a
    // type or namespace can stand before the colons, which is why the tests can leave it out.
    GameObject* Key(ew::Key k) { return Push(InputEvent::KeyDown(k), InputEvent::KeyUp(k)); }
    GameObject* Pad(PadButton b) { return Push(InputEvent::PadDown(b), InputEvent::PadUp(b)); }
    Button *middle, *up, *down, *left, *right, *farRight;
};

TEST_F(NavigationTest, NothingSelectedAPushTakesTheFirstSelection) {
    EXPECT_EQ(Key(Key::Down), nullptr) << "no first selection: nothing happens";
    events().SetFirstSelectedGameObject(&middle->gameObject());
    // A button lies below Middle, so a push that both selected and moved would end on Down
    // instead.
    EXPECT_EQ(Key(Key::Down), &middle->gameObject()) << "the first push selects it, it does not move";
    EXPECT_TRUE(middle->isSelected());
}

// One walk in which every step starts where the last one ended: Up, Middle, Down, Middle, Left,
// Middle, FarRight. Changing one step changes all that follow.
TEST_F(NavigationTest, AutomaticNeighboursFollowTheScreenAndSkipWhatCannotBeUsed) {
    events().SetSelectedGameObject(&middle->gameObject());
    EXPECT_EQ(Key(Key::Up), &up->gameObject());
    EXPECT_EQ(Key(Key::Down), &middle->gameObject());
    EXPECT_EQ(Key(Key::Down), &down->gameObject());
    EXPECT_EQ(Pad(PadButton::DpadUp), &middle->gameObject());
    EXPECT_EQ(Pad(PadButton::DpadLeft), &left->gameObject());
    EXPECT_FALSE(middle->isSelected());
    EXPECT_TRUE(left->isSelected());
    EXPECT_EQ(Key(Key::Right), &middle->gameObject());
    EXPECT_EQ(Key(Key::Right), &farRight->gameObject()) << "the disabled one in between is passed";
    EXPECT_EQ(Key(Key::Right), &farRight->gameObject()) << "nothing further: the selection stays";
}

// Explicit neighbours override what the screen suggests, even when wired against it. The second
// half checks that a held stick does not run through the menu.
TEST_F(NavigationTest, ExplicitNeighboursAndTheStickMovingOneStepPerPush) {
    middle->navigation = NavigationMode::Explicit;
    middle->selectOnDown = &up->gameObject();  // a menu may wire it any way
    // Leads to the disabled button, whose own right neighbour is Left. The search goes on from
    // there, so one push takes the selection from Middle to Left.
    middle->selectOnRight = &right->gameObject();
    right->navigation = NavigationMode::Explicit;
    right->selectOnRight = &left->gameObject();
    events().SetSelectedGameObject(&middle->gameObject());
    EXPECT_EQ(Key(Key::Down), &up->gameObject());
    events().SetSelectedGameObject(&middle->gameObject());
    EXPECT_EQ(Key(Key::Right), &left->gameObject()) << "past the disabled one along its own neighbour";
    events().SetSelectedGameObject(&middle->gameObject());
    // A button does lie to the left on the screen, but in Explicit mode an unset neighbour is not
    // replaced by an automatic one.
    EXPECT_EQ(Key(Key::Left), &middle->gameObject()) << "no explicit left: it stays";

    // Stick held down for many frames: one step; back to rest and again: a second.
    middle->navigation = NavigationMode::Automatic;
    // Middle has to be Automatic for this part: its explicit down neighbour is still Up, and the
    // second push would go back there.
    events().SetSelectedGameObject(&up->gameObject());
    // A negative LeftY moves the selection down the screen, here from Up to Middle.
    Frame({InputEvent::PadAxisMoved(PadAxis::LeftY, -0.9f)});
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(selected(), &middle->gameObject());
    // The return to rest is what arms the stick for another step.
    Frame({InputEvent::PadAxisMoved(PadAxis::LeftY, 0.0f)});
    Frame({InputEvent::PadAxisMoved(PadAxis::LeftY, -0.9f)});
    EXPECT_EQ(selected(), &down->gameObject());
}

// The touch lands in Up, which spans x 500 to 600 and y 500 to 560, and so both clicks and selects
// it. Return and the pad's A then press whatever is selected, making three clicks.
TEST_F(NavigationTest, SubmitPressesTheSelectedButtonAndAPressSelects) {
    int clicks = 0;
    up->onClick.AddListener([&] { ++clicks; });
    Frame({InputEvent::TouchDown(0, {510, 510})});
    Frame({InputEvent::TouchUp(0, {510, 510})});
    EXPECT_EQ(selected(), &up->gameObject());
    EXPECT_EQ(clicks, 1);
    Key(Key::Return);
    Pad(PadButton::A);
    EXPECT_EQ(clicks, 3);
    // A press on empty space clears the selection.
    Frame({InputEvent::TouchDown(0, {10, 10})});
    Frame({InputEvent::TouchUp(0, {10, 10})});
    EXPECT_EQ(selected(), nullptr);
}

TEST_F(UiEventSystemTest, SliderFollowsTheDragAndStepsByKeys) {
    auto& slider = Widget<Slider>(100, 100, 400, 40, "Music");
    GameObject& fill = world.CreateObject("Fill", &slider.transform());
    fill.AddComponent<RectTransform>();
    slider.fillRect = &fill;
    int changes = 0;
    slider.onValueChanged.AddListener([&] { ++changes; });
    Frame({InputEvent::TouchDown(0, {200, 120})});
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    Frame({InputEvent::TouchMove(0, {700, 120})});  // past the end: the end
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    Frame({InputEvent::TouchMove(0, {400, 500})});  // off it sideways: the value still follows x
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
    Frame({InputEvent::TouchUp(0, {400, 500})});
    // One for each new value, 0.25, 1 and 0.75; letting go where the finger already was adds none.
    EXPECT_EQ(changes, 3);
    // The fill shows the value through its right anchor, so it grows with the slider's width.
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorMax.x, 0.75f);

    EXPECT_EQ(selected(), &slider.gameObject());
    // One step is 0.1, from 0.75 to 0.65. Left is used up by the slider here and does not move the
    // selection.
    Frame({InputEvent::KeyDown(Key::Left)});
    EXPECT_NEAR(slider.value(), 0.65f, 1e-5f) << "left steps the value, the selection stays";
    EXPECT_EQ(selected(), &slider.gameObject());
    // NaN is turned away and the old value stays.
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR(slider.value(), 0.65f, 1e-5f);
}

// The toggle starts on. The click turns it off, and the handler then sets it on and off again, so
// it ends off. Calls to SetIsOn made inside the handler must not start it again, or it would call
// itself without end.
TEST_F(UiEventSystemTest, ToggleFlipsAndItsHandlerRunsOnceEvenWhenItSetsTheToggle) {
    auto& toggle = Widget<Toggle>(100, 100, 60, 60, "Shadows");
    GameObject& mark = world.CreateObject("Check", &toggle.transform());
    toggle.graphic = &mark;
    int runs = 0;
    // Like the settings panel: the handler sets the toggle itself.
    toggle.onValueChanged.AddListener([&] {
        ++runs;
        toggle.SetIsOn(!toggle.isOn());
        toggle.SetIsOn(!toggle.isOn());
    });
    Frame({InputEvent::MouseDown(0, {120, 120})});
    Frame({InputEvent::MouseUp(0, {120, 120})});
    EXPECT_FALSE(toggle.isOn());
    // The check mark follows the final state, not one of those in between.
    EXPECT_FALSE(mark.activeSelf());
    EXPECT_EQ(runs, 1);
    // The mark is still updated; only the handler is left out.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(mark.activeSelf());
    EXPECT_EQ(runs, 1);
}

// The names are those a scene file would use, so renaming one here means that scenes with the old
// name no longer find their widget.
TEST(UiComponentsTest, SceneFilesCanNameEveryWidget) {
    ComponentRegistry registry;
    RegisterUiComponents(registry);
    World world;
    for (const char* name : {"Canvas", "RectTransform", "CanvasGroup", "SafeArea", "Image", "RawImage",
                             "Text", "Button", "Slider", "Toggle"}) {
        SCOPED_TRACE(name);
        const ComponentRegistry::Entry* entry = registry.Find(name);
        // Stops the test at a missing name, because the entry is used just below.
        ASSERT_NE(entry, nullptr);
        // Each widget gets a fresh object, so none can lean on a component that an earlier one
        // left behind.
        GameObject& object = world.CreateObject(name);
        EXPECT_NE(&entry->factory(object), nullptr);
    }
}

}  // namespace
}  // namespace ew
