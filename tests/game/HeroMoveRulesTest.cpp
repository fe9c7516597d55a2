/*
 * Checks the movement arithmetic by plain calls with fixed inputs, without a board, a hero object
 * or the frame loop. Buttons and taps come out as a MoveSigns, cells along z first and along x
 * second, while headings are degrees with 0 along +z and 90 along +x. Where a result depends on
 * the camera facing, the test runs through all four CamState values. The tests share no state, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "hero/HeroMoveRules.h"

namespace {

TEST(HeroMoveRules, RoundsHalvesToEven) {
    // Ties go to the even neighbour on both sides of zero, so 2.5 drops to 2 while 3.5 climbs to
    // 4.
    const std::pair<float, int> cases[] = {{2.5f, 2},  {3.5f, 4},  {-0.5f, 0},  {-1.5f, -2},
                                           {0.49f, 0}, {0.51f, 1}, {-2.6f, -3}, {2.9999f, 3}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(HeroMoveRules::RoundHalfEven(value), expected) << value;
}

// The on-screen buttons for each camera facing: the world direction the hero
// walks, as (cells along z, cells along x).
TEST(HeroMoveRules, ButtonTableForEachFacing) {
    struct Case {
        CamState cam;
        MoveSigns forward, right, backward, left;
    };
    const MoveSigns px{0, 1}, nx{0, -1}, pz{1, 0}, nz{-1, 0};
    // Each row is the one above shifted one place, the last entry wrapping to the front: forward
    // under Right walks +z, as left does under Forward.
    const Case cases[] = {
        {CamState::Forward, px, nz, nx, pz},
        {CamState::Right, pz, px, nz, nx},
        {CamState::Backward, nx, pz, px, nz},
        {CamState::Left, nz, nx, pz, px},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cam));
        EXPECT_EQ(HeroMoveRules::ButtonMove(0, 1, c.cam), c.forward);
        EXPECT_EQ(HeroMoveRules::ButtonMove(1, 0, c.cam), c.right);
        EXPECT_EQ(HeroMoveRules::ButtonMove(0, -1, c.cam), c.backward);
        EXPECT_EQ(HeroMoveRules::ButtonMove(-1, 0, c.cam), c.left);
        // Forward and right together: only forward counts.
        EXPECT_EQ(HeroMoveRules::ButtonMove(1, 1, c.cam), c.forward);
        EXPECT_EQ(HeroMoveRules::ButtonMove(0, 0, c.cam), (MoveSigns{}));
    }
}

// The result keeps the distance, not just the sign: z 6 - 3 gives 3 cells. Height is ignored, and
// the last case rounds 4 - 1.5 = 2.5 down to 2.
TEST(HeroMoveRules, TapMovesOnlyInLine) {
    const ew::Vector3 hero{2.0f, 0.5f, 3.0f};
    EXPECT_EQ(HeroMoveRules::TapMove({2, 0, 6}, hero), (MoveSigns{3, 0}));
    EXPECT_EQ(HeroMoveRules::TapMove({-1, 0, 3}, hero), (MoveSigns{0, -3}));
    EXPECT_EQ(HeroMoveRules::TapMove({3, 0, 4}, hero), (MoveSigns{}));  // diagonal
    EXPECT_EQ(HeroMoveRules::TapMove({2, 0, 3}, hero), (MoveSigns{}));  // own cell
    // A hero caught between cells rounds the difference, halves to even.
    EXPECT_EQ(HeroMoveRules::TapMove({4, 0, 3}, {1.5f, 0.5f, 3.0f}), (MoveSigns{0, 2}));
}

TEST(HeroMoveRules, TurnOffsetsGiveWorldHeadings) {
    for (CamState cam : {CamState::Forward, CamState::Right, CamState::Backward, CamState::Left}) {
        const int zero = HeroMoveRules::ZeroRotation(cam);
        // The direction arguments run x then z here, the reverse of MoveSigns. Adding 360 before
        // the remainder keeps a negative sum in range, so offsets of -240 and 120 would both pass
        // for a zero of 240.
        EXPECT_EQ((zero + HeroMoveRules::TurnOffset(cam, 0, 1) + 360) % 360, 0);
        EXPECT_EQ((zero + HeroMoveRules::TurnOffset(cam, 0, -1) + 360) % 360, 180);
        EXPECT_EQ((zero + HeroMoveRules::TurnOffset(cam, 1, 0) + 360) % 360, 90);
        EXPECT_EQ((zero + HeroMoveRules::TurnOffset(cam, -1, 0) + 360) % 360, 270);
        EXPECT_EQ(HeroMoveRules::TurnOffset(cam, 0, 0), 0);
    }
    EXPECT_EQ(HeroMoveRules::ZeroRotation(CamState::Forward), 240);
    EXPECT_EQ(HeroMoveRules::ZeroRotation(CamState::Right), 150);
    EXPECT_EQ(HeroMoveRules::ZeroRotation(CamState::Backward), 60);
    EXPECT_EQ(HeroMoveRules::ZeroRotation(CamState::Left), 330);
}

TEST(HeroMoveRules, TurnStepTakesTheShorterWay) {
    // Each row is target, current, step, and the step is a tenth of the shorter difference: 90 -
    // 350 = -260 becomes +100, so 10. An exact half turn keeps the sign of the plain difference,
    // hence 18 and -18.
    const std::tuple<float, float, float> cases[] = {
        {360.0f, 240.0f, 12.0f},                           // idle toward +z: 120 degrees
        {180.0f, 240.0f, -6.0f}, {90.0f, 350.0f, 10.0f},   // across 0: 100 degrees the positive way
        {350.0f, 10.0f, -2.0f},  {450.0f, 90.0f, 0.0f},    // target past 360 equals the current heading
        {180.0f, 0.0f, 18.0f},                             // a half turn goes the positive way
        {0.0f, 180.0f, -18.0f},  {240.0f, -120.0f, 0.0f},  // the current heading is read in 0..360
    };
    for (const auto& [target, current, expected] : cases)
        EXPECT_FLOAT_EQ(HeroMoveRules::TurnStepAngle(target, current), expected) << target << " " << current;
}

TEST(HeroMoveRules, CameraProfileSumsToNinety) {
    int sum = 0;
    for (int i = 0; i < HeroMoveRules::CamRotateAngle; ++i)
        sum += HeroMoveRules::CamTurnStep(i);
    // A ramp from 1 up to 9 and back down to 1 adds 45 + 45, exactly a quarter turn.
    EXPECT_EQ(sum, 90);
    EXPECT_EQ(HeroMoveRules::CamTurnStep(0), 1);
    EXPECT_EQ(HeroMoveRules::CamTurnStep(8), 9);
    EXPECT_EQ(HeroMoveRules::CamTurnStep(9), 9);
    EXPECT_EQ(HeroMoveRules::CamTurnStep(17), 1);
    EXPECT_EQ(HeroMoveRules::CamTurnStep(18), 0);
}

TEST(HeroMoveRules, CameraYawLooksAtTheHero) {
    for (CamState cam : {CamState::Forward, CamState::Right, CamState::Backward, CamState::Left}) {
        const CamPlacement p = HeroMoveRules::CamFinal(cam);
        // The offset runs from hero to camera, so it is negated to look back. For example, (7,
        // 4.3, 4) gives atan2(-7, -4), about -119.745 degrees; yaws must stay within -180 to 180
        // to match.
        const float toHero = glm::degrees(std::atan2(-p.offset.x, -p.offset.z));
        EXPECT_NEAR(toHero, p.yawDegrees, 1e-3f) << static_cast<int>(cam);
        EXPECT_FLOAT_EQ(p.offset.y, 4.3f);
    }
}

TEST(HeroMoveRules, StepSoundsPerSurface) {
    EXPECT_EQ(HeroMoveRules::StepSounds(AllSteps::Wood), (std::array<int32_t, 6>{21, 22, 23, 30, 31, 32}));
    EXPECT_EQ(HeroMoveRules::StepSounds(AllSteps::Snow)[0], 24);
    EXPECT_EQ(HeroMoveRules::StepSounds(AllSteps::Stone)[5], 38);
    EXPECT_EQ(HeroMoveRules::StepSounds(AllSteps::Metal)[0], 39);
    EXPECT_FLOAT_EQ(HeroMoveRules::StepVolume(AllSteps::Wood), 0.04f);
    EXPECT_FLOAT_EQ(HeroMoveRules::StepVolume(AllSteps::Snow), 0.02f);
    // Unchanged hands back the surface passed as the second argument.
    EXPECT_EQ(FromStepSurface(StepSurface::Unchanged, AllSteps::Metal), AllSteps::Metal);
}

}  // namespace
