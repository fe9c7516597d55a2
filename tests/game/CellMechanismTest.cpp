// The special cells: walkways and their switch, teleports, mirror cubes,
// melting cells, turned floor cells, and the forced moves of sliding and oil
// cells as a stand-in rider reads them (the hero's own reactions are its
// controller's).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/CellParticles.h"
#include "board/CellRotateScript.h"
#include "board/MeltingCellScript.h"
#include "board/OilCell.h"
#include "board/SlidingCellScript.h"
#include "board/TeleportCube.h"
#include "board/TravalatorCube.h"
#include "board/TravalatorSwitch.h"
#include "board/TwoSidedMirrorCube.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/Tags.h"
#include "tests/game/BoardFixture.h"

namespace {

// Heading in degrees, wrapped so that equal headings compare equal: -90 becomes 270.
float Yaw(const ew::Transform& t) {
    float y = t.eulerAngles().y;
    while (y < 0.0f)
        y += 360.0f;
    // The limit lies just under 360 so that rounding noise around zero lands beside 0 and not
    // beside 360. A yaw of 359.9995 comes back as -0.0005, which EXPECT_NEAR accepts against 0.
    while (y >= 359.999f)
        y -= 360.0f;
    return y;
}

// A stand-in for the hero's forced moves: after each one-cell arrival it looks
// at the cell below, as the hero does, and is pushed on by a sliding cell, slides
// on over oil in the way it came, or rides a walkway, at the cell's share of
// MaxSpeed; it stops on a cell without such a reaction.
class Rider : public ew::Behaviour {
public:
    // Units per second at a factor of 1. With a fixed step of 0.02 s a sliding cell's 0.35 gives
    // 0.021 units a step, about 48 steps for one cell.
    float MaxSpeed = 3.0f;
    // The way of the latest Go, whoever called it; oil reads it to keep the rider going.
    int dirX = 0, dirZ = 0;
    // The cell a forced step heads for and its share of MaxSpeed. The test's own Go is not a leg,
    // since only Arrive records them.
    struct Leg {
        int x, z;
        float factor;
    };
    std::vector<Leg> legs;  // where each forced step went, and how fast

    // Starts a one-cell move at full speed from wherever the rider is now. Call it at rest on a
    // cell's centre: the target is relative to the position, so a call in mid-move would aim
    // between cells.
    void Go(int x, int z) {
        dirX = x;
        dirZ = z;
        target_ = transform().position() + ew::Vector3(static_cast<float>(x), 0.0f, static_cast<float>(z));
        factor_ = 1.0f;
    }
    // The speed share doubles as the moving flag; zero means at rest.
    bool moving() const { return factor_ > 0.0f; }

    void FixedUpdate() override {
        if (!moving()) return;
        ew::Vector3 p = transform().position();
        const ew::Vector3 way = target_ - p;
        const float step = MaxSpeed * factor_ * ew::Time::fixedDeltaTime();
        // Tested before the normalize below: it stops the rider from overshooting and keeps a
        // zero-length way from being normalized.
        if (glm::length(way) <= step) {
            // Lands exactly on the target, so that the next Go starts from a clean cell position
            // and errors do not add up along a chain.
            transform().SetPosition(target_);
            Arrive();
        } else {
            transform().SetPosition(p + glm::normalize(way) * step);
        }
    }

private:
    // Decides what the cell under the rider does to it. The factor is cleared first, so both early
    // returns, no cell below and a plain cell, leave the rider at rest.
    void Arrive() {
        factor_ = 0.0f;
        ew::RaycastHit hit;
        // Positions may have changed since the last physics update; the sync makes the ray meet
        // colliders where their transforms are now.
        ew::Physics::SyncTransforms();
        // From a rider at height 0.5 the ray runs from y = 1 down to y = -0.5. The rider has no
        // collider of its own to get in its way.
        if (!ew::Physics::Raycast(transform().position() + ew::Vector3(0, 0.5f, 0), {0, -1, 0}, hit, 1.5f))
            return;
        const ew::GameObject& cell = *hit.gameObject();
        int x = 0, z = 0;
        float factor = 0.0f;
        // Needs both the script and the tag; a cell with the script alone falls through to the
        // cases below.
        if (const auto* slide = cell.GetComponent<SlidingCellScript>();
            slide && cell.CompareTag(Tags::SlidingCell)) {
            x = slide->StepX();
            z = slide->StepZ();
            factor = SlidingCellScript::SpeedFactor;
        } else if (OilCell::Is(cell)) {
            x = dirX;
            z = dirZ;
            factor = OilCell::SpeedFactor;
        } else if (const auto* walk = cell.GetComponent<TravalatorCube>()) {
            x = walk->GetCoordX();
            z = walk->GetCoordZ();
            factor = TravalatorCube::SpeedFactor;
        } else {
            return;
        }
        // Go resets the factor to 1, so the cell's share has to be set after it, not before.
        Go(x, z);
        factor_ = factor;
        const ew::Vector3 t = target_;
        // Rounded, not cut: a plain cast would turn -1.9999 into -1.
        legs.push_back({static_cast<int>(std::lround(t.x)), static_cast<int>(std::lround(t.z)), factor});
    }

    ew::Vector3 target_{0.0f};
    // Share of MaxSpeed for the current move, zero while at rest.
    float factor_ = 0.0f;
};

// Registers Rider up front, because the level text in RiderAt names it as a component.
struct CellBoard : BoardFixture {
    CellBoard() { h.registry().Register<Rider>("Rider"); }
    // Adds the rider to the board already loaded. It always gets the id "rider", so use it once
    // per board.
    Rider& RiderAt(float x, float z) {
        Load("object Rider @rider\n    position " + std::to_string(x) + " 0.5 " + std::to_string(z) +
             "\n    component Rider\n");
        return *h.Get<Rider>("rider");
    }
    // Steps until the rider rests. The frame limit ends a ride that would go round for ever, and
    // the checks after it then fail instead of the test hanging.
    void Ride(Rider& r, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && r.moving(); ++i)
            h.Step();
    }
};

}  // namespace

TEST(CellTest, SlidingChainPushesByEachCellsOwnValuesAtItsSpeed) {
    CellBoard b;
    // The last map row lies at the origin's z, here -3, and the first at z = 0. The cells at (0,
    // 0) and (0, -1) therefore push along -z, and R at (0, -2) pushes sideways to (1, -2).
    b.Load(
        "legend = FloorCell\n"
        "legend S SlidingCell\n"
        "legend R SlidingCell SlidingPos=[1.9 0]\n"
        "map 0 origin 0 -3\n"
        "    S.\n"
        "    S.\n"
        "    R=\n"
        "    ==\n");
    // Starts outside the map, which is fine: the rider looks for a cell only on arrival.
    Rider& r = b.RiderAt(0, 1);
    r.Go(0, -1);  // walks onto the first sliding cell at (0, 0)
    b.Ride(r);
    // (0, 0) pushes to (0, -1), which pushes to (0, -2); its (1.9, 0) counts as one cell along x.
    ASSERT_EQ(r.legs.size(), 3u);
    EXPECT_EQ(r.legs[0].x, 0);
    EXPECT_EQ(r.legs[0].z, -1);
    EXPECT_EQ(r.legs[1].z, -2);
    EXPECT_EQ(r.legs[2].x, 1);
    EXPECT_EQ(r.legs[2].z, -2);
    for (const Rider::Leg& leg : r.legs)
        EXPECT_FLOAT_EQ(leg.factor, 0.35f);
    EXPECT_NEAR(r.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(r.transform().position().z, -2.0f, 1e-4f);
}

TEST(CellTest, SlidingValuesDropFractionsAndTakeTheirDirectionFromXFirst) {
    struct Case {
        float x, z;
        int stepX, stepZ, dirX, dirZ;
    };
    // Steps are cut toward zero, and the direction is the sign of the x step, or of the z step
    // when x is zero. (-2.5, 3) steps by (-2, 3) but faces (-1, 0); in (0.4, -1.7) x is cut to 0,
    // so z decides and it faces (0, -1).
    for (const Case& c : {Case{0, -1, 0, -1, 0, -1}, Case{1.9f, 0, 1, 0, 1, 0}, Case{-2.5f, 3, -2, 3, -1, 0},
                          Case{0.4f, -1.7f, 0, -1, 0, -1}}) {
        SlidingCellScript s;
        s.SlidingPos = {c.x, c.z};
        EXPECT_EQ(s.StepX(), c.stepX) << c.x;
        EXPECT_EQ(s.StepZ(), c.stepZ) << c.z;
        EXPECT_EQ(s.DirectionX(), c.dirX) << c.x << "," << c.z;
        EXPECT_EQ(s.DirectionZ(), c.dirZ) << c.x << "," << c.z;
    }
    BoardFixture b;
    ew::LogCapture log;
    // The load itself still succeeds; the bad value is only logged.
    b.Load("place SlidingCell @s 0 0 0 SlidingPos=[1 2 3]\n");
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "SlidingPos needs two numbers"));
    // Not even the first number, 1, is taken over from the rejected list.
    EXPECT_EQ(b.h.Get<SlidingCellScript>("s")->StepX(), 0);
}

TEST(CellTest, OilStripSlidesOnToTheFirstCellAfterIt) {
    CellBoard b;
    b.Load(
        "legend = FloorCell\n"
        "legend O OilCell\n"
        "map 0\n"
        "    =OOO==\n");
    Rider& r = b.RiderAt(0, 0);
    // The walk to x = 1 is at full speed and no leg; the three oil cells then send the rider to 2,
    // 3 and 4, where plain floor stops it.
    r.Go(1, 0);
    b.Ride(r);
    ASSERT_EQ(r.legs.size(), 3u);
    for (const Rider::Leg& leg : r.legs)
        EXPECT_FLOAT_EQ(leg.factor, 0.4f);
    EXPECT_NEAR(r.transform().position().x, 4.0f, 1e-4f);
}

TEST(CellTest, WalkwaysCarryAlongTheirWayAndTheirSwitchReversesThem) {
    CellBoard b;
    // The two dots leave gaps at z = -1 and z = -2, which the walkways placed below fill.
    b.Load(
        "legend = FloorCell\n"
        "map 0 origin 0 -3\n"
        "    =\n"
        "    .\n"
        "    .\n"
        "    =\n"
        "place TravalatorCell @w1 0 0 -1 _walkingCoordZ=-1\n"
        "place TravalatorCell @w2 0 0 -2 _walkingCoordZ=-1\n"
        "place TravalatorSwitch @sw 3 0 0 Travalators=[@w1, @w2]\n");
    auto& w1 = *b.h.Get<TravalatorCube>("w1");
    auto& w2 = *b.h.Get<TravalatorCube>("w2");
    auto& sw = *b.h.Get<TravalatorSwitch>("sw");
    EXPECT_NEAR(Yaw(w1.transform()), 180.0f, 1e-3f);

    Rider& r = b.RiderAt(0, 0);
    r.Go(0, -1);
    b.Ride(r);
    ASSERT_EQ(r.legs.size(), 2u);  // two walkways, two cells
    // Above 1: a walkway carries faster than the rider walks by itself.
    EXPECT_FLOAT_EQ(r.legs[0].factor, 1.2f);
    EXPECT_NEAR(r.transform().position().z, -3.0f, 1e-4f);

    // Pressed: both reversed, the belts told, the cubes keep their rotation.
    const float rest = sw.butPosY();
    // The coordinates flip within the call; the button and the belt need the frames stepped below.
    sw.OnSwitch();
    EXPECT_EQ(w1.GetCoordZ(), 1);
    EXPECT_EQ(w2.GetCoordZ(), 1);
    EXPECT_NEAR(Yaw(w1.transform()), 180.0f, 1e-3f);
    b.h.Step(30);  // the button moves with the frames
    ew::Animator& belt = *w1.gameObject().transform().Find("Belt")->gameObject().GetComponent<ew::Animator>();
    EXPECT_TRUE(belt.IsInState("Backward"));
    // The chevrons (the belt model's stripes, pointing along their own +z)
    // turn round with the belt and point the way it now carries.
    const ew::Transform& stripes = *w1.gameObject().transform().Find("Belt/Stripes");
    // 1 when the stripes point the way the walkway carries, -1 when they point against it. It
    // reads the coordinates afresh at each call, so it holds for both directions.
    const auto chevronsAlongWay = [&] {
        const ew::Vector3 way(static_cast<float>(w1.GetCoordX()), 0.0f, static_cast<float>(w1.GetCoordZ()));
        return glm::dot(stripes.forward(), way);
    };
    EXPECT_NEAR(chevronsAlongWay(), 1.0f, 1e-3f);
    ew::Transform& button = *sw.gameObject().transform().Find("Button");
    EXPECT_NEAR(button.position().y, rest - 0.045f, 0.003f);
    b.h.Step(2);
    // From (0, -3) the rider walks onto w2 at z = -2, which now carries it to w1 at -1 and on to
    // the floor at 0.
    r.Go(0, 1);
    b.Ride(r);
    EXPECT_NEAR(r.transform().position().z, 0.0f, 1e-4f);  // rode toward +z

    // Off and on again: reversed a second time.
    sw.StartRoutine(sw.SwitchOff());
    b.h.Step(30);
    EXPECT_NEAR(button.position().y, rest, 0.003f);
    sw.OnSwitch();
    sw.OffSwitch();
    EXPECT_EQ(w1.GetCoordZ(), -1);
    b.h.Step(2);
    EXPECT_TRUE(belt.IsInState("Forward"));
    EXPECT_NEAR(chevronsAlongWay(), 1.0f, 1e-3f);
    EXPECT_EQ(b.sounds.played.size(), 0u);  // walkway switches are silent
}

TEST(CellTest, WalkwayFacingAndItsDirectionErrors) {
    struct Case {
        const char* values;
        float yaw;
        const char* error;  // nullptr: none
    };
    // Every cell is loaded with yaw=45, a heading no direction gives. Keeping 45 for (0, 0) shows
    // that the rotation was left alone, while (1, -1) logs its error and still turns to x's 90.
    const Case cases[] = {
        {"_walkingCoordX=-1 _walkingCoordZ=0", 270.0f, nullptr},
        {"_walkingCoordX=1 _walkingCoordZ=0", 90.0f, nullptr},
        {"_walkingCoordX=0 _walkingCoordZ=-1", 180.0f, nullptr},
        {"_walkingCoordX=0 _walkingCoordZ=1", 0.0f, nullptr},
        {"_walkingCoordX=0 _walkingCoordZ=0", 45.0f, "Травалатор W, обе координаты имею нулевое значение"},
        {"_walkingCoordX=1 _walkingCoordZ=-1", 90.0f,
         "Травалатор W, обе координаты имею не нулевое значение"},
    };
    for (const Case& c : cases) {
        BoardFixture b;
        // In place before Load, since the direction errors are logged while the cell loads.
        ew::LogCapture log;
        b.Load(std::string("place TravalatorCell @w 0 0 0 name=W yaw=45 ") + c.values + "\n");
        EXPECT_NEAR(Yaw(b.h.ById("w")->transform()), c.yaw, 1e-3f) << c.values;
        if (c.error) {
            EXPECT_TRUE(log.Contains(ew::LogLevel::Error, c.error)) << c.values;
        } else {
            EXPECT_EQ(log.Count(ew::LogLevel::Error), 0) << c.values;
        }
    }
    BoardFixture b;
    ew::LogCapture log;
    b.Load("place TravalatorSwitch @sw 0 0 0 name=Switch7\n");
    // The object's name stands directly before the message, with nothing in between.
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "Switch7Список травалаторов пуст"));
}

TEST(CellTest, TeleportIsRefusedWhileTheFoxStandsOnThePartnersCell) {
    BoardFixture b;
    // The fox at (2.4, 0.3) rounds to (2, 0), the cell of @b, which is where @a sends.
    b.Load(
        "place TeleportCell @a 0 0 0 teleportCube=@b\n"
        "place TeleportCell @b 2 0 0 teleportCube=@a\n"
        "place TeleportCell @lone 4 0 0\n"
        "object Fox @fox\n"
        "    tag Fox\n"
        "    position 2.4 0.5 0.3\n");
    auto& a = *b.h.Get<TeleportCube>("a");
    ew::GameObject& fox = *b.h.ById("fox");
    // Without a fox nothing can occupy the partner's cell.
    EXPECT_TRUE(a.CanSend(nullptr));
    EXPECT_FALSE(a.CanSend(&fox));
    fox.transform().SetPosition({2.5f, 0.5f, 0.0f});  // rounds to 2 (halves to even)
    EXPECT_FALSE(a.CanSend(&fox));
    fox.transform().SetPosition({3.5f, 0.5f, 0.0f});  // rounds to 4
    EXPECT_TRUE(a.CanSend(&fox));
    // Refused for want of a partner, even with no fox about.
    EXPECT_FALSE(b.h.Get<TeleportCube>("lone")->CanSend(nullptr));
    EXPECT_FLOAT_EQ(a.Destination().x, 2.0f);

    EXPECT_FALSE(CellParticles::PlayingOn(a._particles.get()));
    a.Teleport();
    EXPECT_TRUE(CellParticles::PlayingOn(a._particles.get()));
    // The effect plays from the call on, but particles appear only as frames pass.
    b.h.Step(10);
    EXPECT_GT(a._particles->GetComponent<ew::ParticleSystem>()->particleCount(), 0);
}

TEST(CellTest, MirrorTopTurnsExactlyAQuarterPerExitAndIgnoresExitsMidTurn) {
    for (const bool right : {false, true}) {
        BoardFixture b;
        b.Load(std::string("place MirrorCell @m 0 0 0 RotateRight=") + (right ? "true" : "false") + "\n");
        auto& cube = *b.h.Get<TwoSidedMirrorCube>("m");
        ew::Transform& top = *cube.TurnTop;
        const ew::Quaternion before = top.localRotation();
        cube.RotateCube();
        b.Fixed(10);
        cube.RotateCube();  // dropped: still turning
        // 22 steps in all complete one turn. Had the call at step 10 restarted it or queued
        // another, the cube would still be turning here.
        b.Fixed(12);
        EXPECT_FALSE(cube.rotating());
        // The rotation since the start, in the top's own frame. Its angle gives the quarter, and
        // the sign of its axis tells left (+y) from right (-y).
        const ew::Quaternion turn = glm::inverse(before) * top.localRotation();
        EXPECT_NEAR(glm::degrees(glm::angle(turn)), 90.0f, 1e-3f);
        EXPECT_NEAR(glm::axis(turn).y, right ? -1.0f : 1.0f, 1e-4f);
        // One sound for two calls: the dropped one is silent as well.
        ASSERT_EQ(b.sounds.played.size(), 1u);
        EXPECT_EQ(b.sounds.played[0].number, GameManager::SOUND_MECH_ROTATE_CUBE);
        EXPECT_FLOAT_EQ(b.sounds.played[0].volume, 0.4f);
        // A second exit, a second quarter.
        cube.RotateCube();
        b.Fixed(22);
        EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(before) * top.localRotation())), 180.0f, 1e-2f);
    }
}

TEST(CellTest, MeltingCellBreaksOnItsLastExitNotWhileTheHeroStandsOnIt) {
    BoardFixture b;
    // The hero is a solid box, legs and a trigger volume, so several colliders enter and leave the
    // cell in each crossing. Only the departure of the last may count, or one crossing would use
    // up more than one level.
    b.Load(
        "place MeltingCell @c 0 0 0\n"
        "object Hero @hero\n"
        "    tag Player\n"
        "    position 0 0.5 2\n"
        "    component Rigidbody\n"
        "        isKinematic true\n"
        "    component BoxCollider\n"
        "        center 0 0.525 0\n"
        "        size 0.5 0.75 0.5\n"
        "    object Legs\n"
        "        component BoxCollider\n"
        "            center 0 0.075 0\n"
        "            size 0.3 0.15 0.3\n"
        "    object Volume\n"
        "        component BoxCollider\n"
        "            isTrigger true\n"
        "            center 0 0.3 0\n"
        "            size 0.4 0.8 0.4\n");
    auto& cell = *b.h.Get<MeltingCellScript>("c");
    auto& animator = *b.h.Get<ew::Animator>("c");
    ew::Transform& hero = b.h.ById("hero")->transform();
    // Collected while the cell is whole, so the same colliders can be checked again once it has
    // broken.
    const auto colliders = cell.gameObject().GetComponents<ew::Collider>();
    b.h.Step(3);
    EXPECT_TRUE(animator.IsInState("State2"));

    // One visit: onto the cell, then two units away. Physics steps must run after each move for
    // the contacts to be noticed, and the extra frames let the animator change state.
    const auto cross = [&] {
        hero.SetPosition({0.0f, 0.5f, 0.0f});
        b.Fixed(2);
        EXPECT_TRUE(cell.entering);
        for (ew::Collider* c : colliders)
            EXPECT_TRUE(c->enabled());  // standing on it is safe
        hero.SetPosition({0.0f, 0.5f, 2.0f});
        b.Fixed(2);
        b.h.Step(2);
    };
    cross();
    EXPECT_EQ(cell.MeltingLevel, 1);
    EXPECT_FALSE(cell.broken());
    EXPECT_TRUE(animator.IsInState("State1"));
    EXPECT_EQ(b.sounds.played.size(), 0u);

    cross();
    EXPECT_EQ(cell.MeltingLevel, 0);
    EXPECT_TRUE(cell.broken());
    for (ew::Collider* c : colliders)
        EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(animator.IsInState("Broken"));
    ASSERT_EQ(b.sounds.played.size(), 1u);
    EXPECT_EQ(b.sounds.played[0].number, GameManager::SOUND_WOOD_BREAKS);
    EXPECT_FLOAT_EQ(b.sounds.played[0].volume, 0.1f);
    // Nothing carries the hero there any more.
    EXPECT_FALSE(ew::Physics::Raycast({0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1.5f));
}

TEST(CellTest, TurnedFloorCellsTakeRandomQuartersFromTheSeed) {
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        // A new fixture seeds the random generator with the same number each time, which is what
        // makes the two runs comparable.
        BoardFixture b;
        b.Load(
            "legend T TurnedFloorCell\n"
            "map 0\n"
            "    TTTTTTTTTTTT\n");
        std::vector<int> quarters;
        for (CellRotateScript* c : b.h.world().FindObjectsOfType<CellRotateScript>()) {
            quarters.push_back(c->quarter());
            // The fmod brings a full turn back to 0, the range in which Yaw answers.
            EXPECT_NEAR(Yaw(c->transform()), std::fmod(90.0f * static_cast<float>(c->quarter()), 360.0f),
                        1e-3f);
        }
        ASSERT_EQ(quarters.size(), 12u);
        EXPECT_GT(std::count(quarters.begin(), quarters.end(), quarters[0]), 0);
        EXPECT_NE(std::count(quarters.begin(), quarters.end(), quarters[0]), 12);  // not all alike
        if (run == 0)
            first = quarters;
        else
            EXPECT_EQ(quarters, first);  // the same seed, the same board
    }
}
