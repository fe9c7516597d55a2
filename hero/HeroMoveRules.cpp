/*
 * Pure arithmetic for the hero's moves, turns, camera and step sounds; nothing here keeps state,
 * so calls may come in any order. Input or a tapped cell becomes a signed (h, v) pair by rounding,
 * and the camera facing then selects quarter-turn variants of moves, headings and placements. The
 * facing tables depend on each other: ZeroRotation plus TurnOffset must give a world heading, and
 * CamFinal's yaws must match its offsets, so a change to one facing has to be carried through all
 * of them.
 */
#include "hero/HeroMoveRules.h"

#include <cmath>

#include "game/GameManager.h"

int32_t HeroMoveRules::RoundHalfEven(float value) {
    const double floor = std::floor(static_cast<double>(value));
    const double rest = static_cast<double>(value) - floor;
    double result = floor;
    if (rest > 0.5) {
        result = floor + 1.0;
    } else if (rest == 0.5) {
        // Floor makes this work below zero too: -2.5 has floor -3, which is odd, so the result is
        // -2.
        result = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    }
    // Saturates: a hero flung far off the board (or a NaN) must not make the
    // cast undefined; no board is anywhere near these numbers.
    if (!(result > -2e9)) return result > 0 ? 2000000000 : -2000000000;
    // Both limits lie inside the int32_t range, so the cast below is always defined. NaN fails
    // every comparison and leaves through the line above as -2000000000.
    if (result > 2e9) return 2000000000;
    return static_cast<int32_t>(result);
}

ew::Vector3 HeroMoveRules::RoundedCell(const ew::Vector3& position) {
    return {static_cast<float>(RoundHalfEven(position.x)), position.y,
            static_cast<float>(RoundHalfEven(position.z))};
}

MoveSigns HeroMoveRules::ButtonMove(float moveH, float moveV, CamState cam) {
    // An input of exactly one half rounds to 0, so an axis must pass 0.5 to count.
    int32_t h = RoundHalfEven(-moveH);
    const int32_t v = RoundHalfEven(moveV);
    // Two buttons at once: forward (or backward) wins over sideways.
    if (h != 0 && v != 0) h = 0;
    // Each facing turns the pair by a quarter turn. With moveV = 1 the pair is (0, 1), a step
    // along +x for Forward, and becomes (1, 0), a step along +z, for Right.
    switch (cam) {
        case CamState::Right:
            return {v, -h};
        case CamState::Backward:
            return {-h, -v};
        case CamState::Left:
            return {-v, h};
        case CamState::Forward:
            break;
    }
    return {h, v};
}

MoveSigns HeroMoveRules::TapMove(const ew::Vector3& cell, const ew::Vector3& hero) {
    // The difference is rounded, not the two positions, and height is ignored. The result is not
    // cut to one cell: a tap three cells away in line gives 3.
    MoveSigns m{RoundHalfEven(cell.z - hero.z), RoundHalfEven(cell.x - hero.x)};
    if (m.h != 0 && m.v != 0) return {};
    return m;
}

// These are CamFinal's yaws plus 180, in whole degrees: Forward has 60.255 + 180, kept as 240.
int32_t HeroMoveRules::ZeroRotation(CamState cam) {
    switch (cam) {
        case CamState::Right:
            return 150;
        case CamState::Backward:
            return 60;
        case CamState::Left:
            return 330;
        case CamState::Forward:
            break;
    }
    return 240;
}

int32_t HeroMoveRules::TurnOffset(CamState cam, int32_t moveX, int32_t moveZ) {
    // Columns: +z, -z, +x, -x. Each offset added to the facing's idle heading
    // gives the direction's world heading (0, 180, 90, 270).
    static constexpr int32_t kTable[4][4] = {
        {120, -60, -150, 30},  // Forward
        {-150, 30, -60, 120},  // Right
        {-60, 120, 30, -150},  // Backward
        {30, -150, 120, -60},  // Left
    };
    int row = 0;
    switch (cam) {
        case CamState::Right:
            row = 1;
            break;
        case CamState::Backward:
            row = 2;
            break;
        case CamState::Left:
            row = 3;
            break;
        case CamState::Forward:
            break;
    }
    // z is tested first, so it decides if both components are set. The sum with the idle heading
    // can leave 0..360: Left toward +x is 330 + 120 = 450, which means 90.
    if (moveZ > 0) return kTable[row][0];
    if (moveZ < 0) return kTable[row][1];
    if (moveX > 0) return kTable[row][2];
    if (moveX < 0) return kTable[row][3];
    return 0;
}

float HeroMoveRules::NormalizeHeading(float degrees) {
    float h = std::fmod(degrees, 360.0f);
    if (h < 0.0f) h += 360.0f;
    // Adding 360 to a tiny negative remainder can round to exactly 360 in float, which would break
    // the h < 360 promise.
    if (h >= 360.0f) h -= 360.0f;
    return h;
}

float HeroMoveRules::TurnStepAngle(float target, float current) {
    // Only the current heading is normalized. One correction of 36 (a full turn over ten steps) is
    // enough for targets from -180 to 540: target 450 from 0 gives 45, then 9.
    float a = (target - NormalizeHeading(current)) / static_cast<float>(HeroRotateAngle);
    if (a > 18.0f) a -= 36.0f;
    if (a < -18.0f) a += 36.0f;
    return a;
}

int32_t HeroMoveRules::CamTurnStep(int step) {
    // Speeds up to the middle of the turn and slows down again: 1..9, 9..1.
    if (step < 0 || step >= CamRotateAngle) return 0;
    // Steps 8 and 9 both give 9, and step 17 gives 1, so each half adds up to 45.
    return step < 9 ? step + 1 : CamRotateAngle - step;
}

CamPlacement HeroMoveRules::CamFinal(CamState cam) {
    // Each yaw is the heading from the offset toward the hero.
    switch (cam) {
        case CamState::Right:
            return {-29.745f, {4.0f, 4.3f, -7.0f}};
        case CamState::Backward:
            return {-119.745f, {7.0f, 4.3f, 4.0f}};
        case CamState::Left:
            return {150.255f, {-4.0f, 4.3f, 7.0f}};
        case CamState::Forward:
            break;
    }
    return {60.255f, {-7.0f, 4.3f, -4.0f}};
}

float HeroMoveRules::CamFocusDistance() {
    const ew::Vector3 offset = CamFinal(CamState::Forward).offset;
    // Any facing would do, as the offsets share their height and horizontal length. The aim height
    // leaves 3.7595 above 8.06 across, which is the 25 degree pitch, at a distance of about 8.9.
    return glm::length(offset - ew::Vector3(0.0f, CamAimHeight, 0.0f));
}

const std::array<int32_t, 6>& HeroMoveRules::StepSounds(AllSteps steps) {
    switch (steps) {
        case AllSteps::Wood:
            return GameManager::STEP_SOUNDS_WOOD;
        case AllSteps::Stone:
            return GameManager::STEP_SOUNDS_STONE;
        case AllSteps::Metal:
            return GameManager::STEP_SOUNDS_METAL;
        case AllSteps::Snow:
            break;
    }
    // Snow and any unknown surface value end here.
    return GameManager::STEP_SOUNDS_SNOW;
}

float HeroMoveRules::StepVolume(AllSteps steps) {
    return StepVolumeFor(ToStepSurface(steps));
}
