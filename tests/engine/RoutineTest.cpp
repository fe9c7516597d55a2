// Routines: every wait kind, awaiting routines, and every way a routine ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"

namespace ew {
namespace {

// Drives coroutines through a World in frames of 1/60 s and counts how often they resume.
// StartRoutine runs a routine at once up to its first wait; after that only world.Frame() moves it
// on, so the expected counts are one for the start plus one for each wait that ran out. The tests
// go through the kinds of wait, then awaited routines, then the ways to stop one, where a Guard in
// the routine's frame shows that the frame was really destroyed.
constexpr double kFrame = 1.0 / 60.0;

// Sets a flag when the routine's frame is destroyed: shows it did not outlive its end.
struct Guard {
    // The fixture's world outlives a test's locals, so a routine that holds a Guard has to end
    // before the flag goes out of scope.
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

class Host : public Behaviour {
public:
    // Shows how many frames have updated the host, so a routine can record when in a frame it
    // resumed.
    int updates = 0;
    void Update() override { ++updates; }
};

class RoutineTest : public ::testing::Test {
protected:
    // The order of these members matters: object is made from world and host from object, and
    // members are initialized in the order they are declared.
    World world;
    GameObject& object = world.CreateObject("host");
    Host& host = object.AddComponent<Host>();

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }
};

// Counts before it waits, so the counter is 1 after the start and counter - 1 is the number of
// resumes. It never ends by itself.
Routine CountEach(int* counter, auto wait) {
    for (;;) {
        ++*counter;
        co_await wait;
    }
}

TEST_F(RoutineTest, FixedWaitsAdvanceOncePerPhysicsStep) {
    int count = 0;
    Frames(1);  // no physics step yet: the accumulator holds 1/60 s
    host.StartRoutine(CountEach(&count, WaitFixed{}));
    EXPECT_EQ(count, 1) << "a routine runs at once up to its first wait";
    const auto steps = world.clock().fixedStepCount;
    Frames(30);
    EXPECT_EQ(count - 1, world.clock().fixedStepCount - steps);
    // This fits a step of 0.02 s: 31 frames hold 0.517 s, which is 25 whole steps. The frame run
    // beforehand keeps the total clear of the exact border at 0.5 s.
    EXPECT_EQ(world.clock().fixedStepCount - steps, 25);
}

TEST_F(RoutineTest, FrameWaitsAdvanceOncePerFrameAndNotInTheFrameTheyStarted) {
    int count = 0;
    host.StartRoutine(CountEach(&count, WaitFrame{}));
    EXPECT_EQ(count, 1);
    Frames(10);
    EXPECT_EQ(count, 11);
}

TEST_F(RoutineTest, ScaledWaitsStopAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
    int scaled = 0, real = 0;
    host.StartRoutine(CountEach(&scaled, WaitSeconds{0.1f}));
    host.StartRoutine(CountEach(&real, WaitRealtime{0.1f}));
    Frames(60);  // one second
    // A wait of 0.1 s takes 6 frames, so 60 frames give 10 resumes, plus the count at the start.
    EXPECT_EQ(scaled, 11);
    EXPECT_EQ(real, 11);

    Time::SetTimeScale(0.0f);
    const int scaledBefore = scaled, realBefore = real;
    const auto steps = world.clock().fixedStepCount;
    Frames(60);
    EXPECT_EQ(scaled, scaledBefore);
    EXPECT_EQ(world.clock().fixedStepCount, steps) << "no physics steps while paused";
    EXPECT_EQ(real - realBefore, 10);

    // The scaled wait had just begun anew when time stopped, so 60 more frames give a full 10
    // resumes.
    Time::SetTimeScale(1.0f);
    Frames(60);
    EXPECT_EQ(scaled - scaledBefore, 10);
}

TEST_F(RoutineTest, WaitSecondsResumesInTheFirstFrameThatReachesItsTime) {
    std::int64_t resumedAt = -1;
    // A lambda coroutine reaches its captures through the lambda object, so the lambda is kept in
    // a local that outlives the routine. A temporary would be gone by the first resume.
    auto routine = [&]() -> Routine {
        co_await WaitSeconds{0.5f};
        resumedAt = Time::frameCount();
    };
    host.StartRoutine(routine());
    Frames(40);
    EXPECT_EQ(resumedAt, 30);  // 30 frames of 1/60 s make 0.5 s
}

TEST_F(RoutineTest, WaitUntilAndEndOfFrameResumeAtTheirPoints) {
    bool ready = false;
    std::vector<std::string> order;
    auto untilReady = [&]() -> Routine {
        co_await WaitUntil{[&] { return ready; }};
        order.push_back("until");
    };
    auto endOfFrame = [&]() -> Routine {
        co_await WaitEndOfFrame{};
        // Three frames run before this routine starts, so "end:4" proves that the fourth frame's
        // Update came first.
        order.push_back("end:" + std::to_string(host.updates));
    };
    host.StartRoutine(untilReady());
    Frames(3);
    EXPECT_TRUE(order.empty());
    ready = true;
    host.StartRoutine(endOfFrame());
    Frames(1);
    // The end-of-frame wait resumes in the same frame, after its Update.
    EXPECT_EQ(order, (std::vector<std::string>{"until", "end:4"}));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
    std::vector<int> trace;
    auto inner = [&](int base) -> Routine {
        trace.push_back(base + 1);
        co_await WaitFrame{};
        trace.push_back(base + 2);
    };
    auto outer = [&]() -> Routine {
        trace.push_back(0);
        co_await inner(10);
        trace.push_back(1);
        co_await inner(20);
        trace.push_back(2);
    };
    RoutineHandle handle = host.StartRoutine(outer());
    EXPECT_EQ(trace, (std::vector<int>{0, 11}));
    EXPECT_TRUE(host.IsRunning(handle));
    Frames(1);
    // One frame carries the chain far: the first inner routine resumes and ends (12), outer goes
    // on in the same frame (1), and the second inner routine runs to its wait (21).
    EXPECT_EQ(trace, (std::vector<int>{0, 11, 12, 1, 21}));
    Frames(1);
    EXPECT_EQ(trace, (std::vector<int>{0, 11, 12, 1, 21, 22, 2}));
    EXPECT_FALSE(host.IsRunning(handle));
    EXPECT_EQ(host.RoutineCount(), 0u);
}

TEST_F(RoutineTest, StoppingFromInsideRunsOnToTheNextWaitAndEndsThere) {
    bool destroyed = false;
    bool pastTheWait = false;
    RoutineHandle self;
    auto routine = [&]() -> Routine {
        Guard guard{&destroyed};
        // This first wait is needed: self is assigned only once StartRoutine returns, which
        // happens when the routine first suspends.
        co_await WaitFrame{};
        host.StopRoutine(self);
        EXPECT_FALSE(destroyed) << "its frame lives until it suspends";
        co_await WaitFrame{};
        pastTheWait = true;
    };
    self = host.StartRoutine(routine());
    Frames(3);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(pastTheWait);
    EXPECT_EQ(host.RoutineCount(), 0u);
}

TEST_F(RoutineTest, StopAllFromInsideAndAnAwaitedChildEndWithTheirParent) {
    bool childDestroyed = false, parentDestroyed = false;
    auto child = [&]() -> Routine {
        Guard guard{&childDestroyed};
        for (;;)
            co_await WaitFixed{};
    };
    auto parent = [&]() -> Routine {
        Guard guard{&parentDestroyed};
        // The child has no handle of its own; it lives and ends with the parent that awaits it.
        co_await child();
    };
    auto stopper = [&]() -> Routine {
        co_await WaitFrame{};
        // This stops the caller too. Like any routine stopped from inside, it runs on to its next
        // wait and ends there.
        host.StopAllRoutines();
        co_await WaitFrame{};
        ADD_FAILURE() << "stopped routines never resume";
    };
    host.StartRoutine(parent());
    host.StartRoutine(stopper());
    Frames(2);
    EXPECT_TRUE(childDestroyed);
    EXPECT_TRUE(parentDestroyed);
    EXPECT_EQ(host.RoutineCount(), 0u);
}

TEST(RoutineEnd, ByHandleByDeactivationAndByDestruction) {
    enum class End { Handle, Deactivation, Destruction };
    for (End end : {End::Handle, End::Deactivation, End::Destruction}) {
        SCOPED_TRACE(static_cast<int>(end));
        // A new world for each way of ending, so that nothing carries over from the last one.
        World world;
        GameObject& object = world.CreateObject("host");
        Host& host = object.AddComponent<Host>();
        bool destroyed = false;
        int count = 0;
        auto routine = [&]() -> Routine {
            Guard guard{&destroyed};
            for (;;) {
                ++count;
                co_await WaitFrame{};
            }
        };
        RoutineHandle handle = host.StartRoutine(routine());
        world.Frame(kFrame);
        EXPECT_EQ(count, 2);
        switch (end) {
            case End::Handle:
                host.StopRoutine(handle);
                break;
            case End::Deactivation:
                object.SetActive(false);
                break;
            case End::Destruction:
                world.Destroy(object);
                break;
        }
        world.Frame(kFrame);
        world.Frame(kFrame);
        EXPECT_TRUE(destroyed);
        // The count is 2 before the ending. Destroy() takes effect at the end of the next frame,
        // so the routine resumes once more and reaches 3; the other two endings stop it at once.
        EXPECT_EQ(count, end == End::Destruction ? 3 : 2)
            << "a destroyed object lives to the end of its frame";
    }
}

TEST_F(RoutineTest, DisablingOnlyTheBehaviourKeepsItsRoutines) {
    int count = 0;
    host.StartRoutine(CountEach(&count, WaitFrame{}));
    // Unlike SetActive(false) on the object, this does not end routines: one count at the start
    // and 5 frames make 6.
    host.SetEnabled(false);
    Frames(5);
    EXPECT_EQ(count, 6);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAnError) {
    LogCapture log;
    object.SetActive(false);
    int count = 0;
    RoutineHandle handle = host.StartRoutine(CountEach(&count, WaitFrame{}));
    EXPECT_FALSE(handle);
    // Calling CountEach only creates the routine. Its body begins in StartRoutine, so a refused
    // one has not counted even once.
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not active"));
}

TEST_F(RoutineTest, ARoutineStartedOnAnotherBehaviourBelongsToIt) {
    GameObject& other = world.CreateObject("canvas");
    Host& canvas = other.AddComponent<Host>();
    int count = 0;
    canvas.StartRoutine(CountEach(&count, WaitFrame{}));
    object.SetActive(false);  // the starter going away does not matter
    Frames(2);
    EXPECT_EQ(count, 3);
    world.Destroy(other);
    Frames(2);
    // 3 so far, one more resume in the frame that destroys the owner, and none in the frame after.
    EXPECT_EQ(count, 4) << "it runs to the end of the frame its owner is destroyed in";
}

}  // namespace
}  // namespace ew

namespace ew {
namespace {

// Ends without ever waiting, so whoever awaits it can go on at once.
Routine Instant(int* count) {
    ++*count;
    co_return;
}

Routine ManyInstantChildren(int* count, int n) {
    for (int i = 0; i < n; ++i)
        co_await Instant(count);
    co_await WaitFrame{};
    ++*count;
}

TEST_F(RoutineTest, AwaitingManyChildrenThatEndAtOnceKeepsTheStackFlat) {
    int count = 0;
    // All 200000 children start and end inside this one call. If each end resumed the parent
    // through a nested call, the stack would grow with every child and run out.
    host.StartRoutine(ManyInstantChildren(&count, 200000));
    EXPECT_EQ(count, 200000);
    Frames(1);
    // The last count comes after a real wait: the parent can still suspend and resume normally
    // after the long loop.
    EXPECT_EQ(count, 200001);
}

}  // namespace
}  // namespace ew
