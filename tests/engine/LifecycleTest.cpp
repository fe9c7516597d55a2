// The order in which the frame loop calls behaviours, including objects that
// are created, destroyed or (de)activated while the loop runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace ew {
namespace {

// Shorter than the 0.02 s fixed step, so a frame may hold no step at all.
constexpr double kFrame = 1.0 / 60.0;

using Journal = std::vector<std::string>;

// Notes each callback in a journal shared by all recorders of a test, so that one comparison
// checks the order across objects. A hook runs after its own note, which puts the calls it causes
// behind the call that caused them.
class Recorder : public Behaviour {
public:
    Recorder(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    std::function<void()> onUpdate;
    std::function<void()> onAwake;

    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake();
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* call) { journal_->push_back(label_ + "." + call); }
    // Not owned. A copy made by Instantiate keeps the same pointer and so writes to the same
    // journal.
    Journal* journal_;
    std::string label_;
};

class LifecycleTest : public ::testing::Test {
protected:
    Journal journal;  // declared first: the world's teardown still writes to it
    World world;

    // On an active object Awake and OnEnable have already run when this returns, so a hook set on
    // the result comes too late for that first Awake.
    Recorder& Add(GameObject& object, const std::string& label) {
        return object.AddComponent<Recorder>(&journal, label);
    }
    // Empties the journal as it returns it, so each expectation covers only the calls since the
    // previous Take.
    Journal Take() { return std::exchange(journal, {}); }
};

TEST_F(LifecycleTest, FirstFramesRunStartBeforeUpdatesAndFixedStepsAtTheirRate) {
    GameObject& object = world.CreateObject("a");
    Add(object, "a");
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable"}));

    // 1/60 s frames and 0.02 s steps: no step in frame 1, one in frame 2.
    world.Frame(kFrame);
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update", "a.LateUpdate"}));
    world.Frame(kFrame);
    EXPECT_EQ(Take(), (Journal{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));

    // Six frames of 1/60 s hold exactly five steps.
    int steps = 1;
    // Two frames have passed with one step between them, and four more bring the time to 6/60 =
    // 0.1 s, which is 5 x 0.02 s. A clock that let rounding errors build up could miss the fifth
    // step.
    for (int i = 0; i < 4; ++i) {
        world.Frame(kFrame);
        for (const auto& line : Take())
            steps += line == "a.FixedUpdate";
    }
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(world.clock().fixedStepCount, 5);
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsBeforeLateUpdateAndUpdatesNextFrame) {
    GameObject& spawner = world.CreateObject("spawner");
    Recorder& s = Add(spawner, "s");
    world.Frame(kFrame);
    Take();
    s.onUpdate = [&] {
        s.onUpdate = nullptr;
        Add(world.CreateObject("b"), "b");
    };
    world.Frame(kFrame);
    // Awake and OnEnable of b run inside the spawner's Update. Start follows before any
    // LateUpdate, so b gets its LateUpdate in this frame but no Update.
    EXPECT_EQ(Take(), (Journal{"s.FixedUpdate", "s.Update", "b.Awake", "b.OnEnable", "b.Start",
                               "s.LateUpdate", "b.LateUpdate"}));
    world.Frame(kFrame);
    EXPECT_EQ(Take(), (Journal{"s.FixedUpdate", "b.FixedUpdate", "s.Update", "b.Update", "s.LateUpdate",
                               "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    Recorder& ra = Add(a, "a");
    Add(b, "b");
    // Turns false once the object is gone, whereas the plain reference b must not be used after
    // that.
    Ref<GameObject> bRef(b);
    world.Frame(kFrame);
    Take();

    ra.onUpdate = [&] { world.Destroy(*bRef); };
    world.Frame(kFrame);
    // b still exists for the rest of the frame, then is disabled and destroyed.
    EXPECT_EQ(Take(), (Journal{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                               "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(world.ObjectCount(), 1u);
    // The hook dereferences bRef, which is now empty, so it has to go before the next frame.
    ra.onUpdate = nullptr;
    world.Frame(kFrame);
    EXPECT_EQ(Take(), (Journal{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ChildUnderInactiveParentWakesWhenTheParentIsActivated) {
    GameObject& parent = world.CreateObject("parent");
    // Switched off before any component is added, so the Add calls below wake nothing.
    parent.SetActive(false);
    GameObject& child = world.CreateObject("child", &parent.transform());
    GameObject& sleeper = world.CreateObject("sleeper", &parent.transform());
    sleeper.SetActive(false);
    Add(parent, "p");
    Add(child, "c");
    Add(sleeper, "z");
    world.Frame(kFrame);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    parent.SetActive(true);
    // The calls come from within SetActive, parent before child, without waiting for a frame. The
    // sleeper is switched off itself and stays silent.
    EXPECT_EQ(Take(), (Journal{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_FALSE(sleeper.activeInHierarchy());

    parent.SetActive(false);
    EXPECT_EQ(Take(), (Journal{"p.OnDisable", "c.OnDisable"}));
    parent.SetActive(true);  // no second Awake, and Start is still to come once
    EXPECT_EQ(Take(), (Journal{"p.OnEnable", "c.OnEnable"}));
    world.Frame(kFrame);
    // The first frame ran while all were inactive, yet its time counted, so a fixed step is due
    // now. Both Starts come before it.
    EXPECT_EQ(Take(), (Journal{"p.Start", "c.Start", "p.FixedUpdate", "c.FixedUpdate", "p.Update", "c.Update",
                               "p.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectDisables) {
    GameObject& hidden = world.CreateObject("hidden");
    hidden.SetActive(false);
    GameObject& object = world.CreateObject("object");
    Add(object, "o");
    Take();
    // The object's own active flag is not touched; the inactive parent alone disables it, at once
    // and without a frame.
    object.transform().SetParent(&hidden.transform());
    EXPECT_EQ(Take(), (Journal{"o.OnDisable"}));
    object.transform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Journal{"o.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourStartsOnlyOnceEnabled) {
    GameObject& object = world.CreateObject("a");
    Recorder& r = Add(object, "a");
    // Awake and OnEnable have already run in Add; what is held back from here on is Start.
    r.SetEnabled(false);
    world.Frame(kFrame);
    world.Frame(kFrame);
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    r.SetEnabled(true);
    world.Frame(kFrame);
    // Start comes in the next frame rather than inside SetEnabled. By then 3/60 = 0.05 s have
    // passed, so the second fixed step falls into this frame.
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectNeverActiveIsDestroyedWithoutCalls) {
    GameObject& object = world.CreateObject("a");
    object.SetActive(false);
    Add(object, "a");
    // The component never woke, so it gets neither OnDisable nor OnDestroy.
    world.Destroy(object);
    world.Frame(kFrame);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndAComponentCanGoAlone) {
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent.transform());
    Recorder& extra = Add(parent, "p");
    Add(child, "c");
    Ref<GameObject> childRef(child);
    Take();
    // Removes the component alone: the object and its child live on, and c keeps being called.
    world.Destroy(extra);
    world.Frame(kFrame);
    // The component runs to the end of the frame, then goes.
    EXPECT_EQ(Take(), (Journal{"p.Start", "c.Start", "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate",
                               "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(parent.GetComponent<Recorder>(), nullptr);

    world.Destroy(parent);
    world.Frame(kFrame);
    // Only the parent was destroyed by name; the child went with it.
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, AwakeOfACopySeesTheCopiedValuesAndItsPlace) {
    // In a world of this kind, adding a component to an active object calls nothing, unlike in the
    // fixture's world.
    World assets(World::Kind::Assets);
    GameObject& prefab = assets.CreateObject("prefab");
    // Starts at a value other than the expected place, so a hook that never ran would fail the
    // test.
    Vector3 seen{-1.0f};
    Recorder& r = Add(prefab, "t");
    // The hook is copied with the component and runs in the copy's Awake. It looks the copy up
    // through the world, since r is still the template.
    r.onAwake = [&] { seen = World::Current()->FindObjectOfType<Recorder>(true)->transform().position(); };
    world.Frame(kFrame);
    EXPECT_TRUE(Take().empty()) << "templates never wake";

    world.Instantiate(prefab, Vector3(3, 0, 4), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(Take(), (Journal{"t.Awake", "t.OnEnable"}));
    // The position was set before Awake ran; setting it afterwards would show another place here.
    EXPECT_EQ(seen, Vector3(3, 0, 4));
}

}  // namespace
}  // namespace ew

namespace ew {
namespace {

// Opts out of the per-frame calls in its constructor, before it is attached to an object.
class Quiet : public Recorder {
public:
    Quiet(Journal* journal) : Recorder(journal, "q") { SkipFrameCalls(); }
};

TEST_F(LifecycleTest, ComponentsThatSkipFrameCallsStillStartAndDisable) {
    GameObject& object = world.CreateObject("collider");
    object.AddComponent<Quiet>(&journal);
    world.Frame(kFrame);
    // A second frame makes a fixed step due, so the missing FixedUpdate is really put to the test.
    world.Frame(kFrame);
    object.SetActive(false);
    EXPECT_EQ(Take(), (Journal{"q.Awake", "q.OnEnable", "q.Start", "q.OnDisable"}));
}

}  // namespace
}  // namespace ew
