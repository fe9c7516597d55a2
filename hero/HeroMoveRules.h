#pragma once
// HeroMoveRules: the arithmetic of the raccoon's moves, turns and camera,
// kept apart from the controller so each table can be read (and tested) on
// its own.
//
// Naming follows the controller: a move is a pair (h, v) where h counts cells
// along world z and v cells along world x. Headings are degrees about +y from
// +z toward +x.
//
//   MoveSigns m = HeroMoveRules::ButtonMove(GameManager::MobileMoveH, GameManager::MobileMoveV, cam);
//   float a = HeroMoveRules::TurnStepAngle(zero + HeroMoveRules::TurnOffset(cam, fx, fz), heading);
//
// All functions are total: an out-of-range camera facing reads as Forward, a
// camera step index outside 0..17 gives 0.

#include <array>
#include <cstdint>

#include "engine/core/Math.h"
#include "game/CamState.h"
#include "hero/AllSteps.h"

// A decided move: cells along world z (h) and along world x (v).
struct MoveSigns {
    int32_t h = 0;
    int32_t v = 0;
    friend bool operator==(const MoveSigns&, const MoveSigns&) = default;
};

// Where the camera settles at the end of a turn.
struct CamPlacement {
    float yawDegrees = 0.0f;
    ew::Vector3 offset{0.0f};
};

class HeroMoveRules {
public:
    HeroMoveRules() = delete;

    // Physics steps of a hero turn and of a camera turn.
    static constexpr int HeroRotateAngle = 10;
    static constexpr int CamRotateAngle = 18;
    // The camera looks down at the hero at this pitch after every turn.
    static constexpr float CamPitchDegrees = 25.0f;
    // Height above the hero's position the orbiting camera aims at.
    static constexpr float CamAimHeight = 0.5405f;
    // How far the settled camera is from the point it aims at (the same for
    // every facing): where a tall screen frames the raccoon from.
    static float CamFocusDistance();

    // Round to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static int32_t RoundHalfEven(float value);
    // The hero's cell: its position rounded on x and z.
    static ew::Vector3 RoundedCell(const ew::Vector3& position);

    // The direction buttons: (h, v) = (round(-moveH), round(moveV)), forward
    // winning over sideways, then turned by the camera facing.
    static MoveSigns ButtonMove(float moveH, float moveV, CamState cam);
    // A tap on the cell at `cell`: the cells between it and the hero; (0, 0)
    // when the cell is not in line with the hero.
    static MoveSigns TapMove(const ew::Vector3& cell, const ew::Vector3& hero);

    // The idle heading for a camera facing: the idle hero faces the camera.
    static int32_t ZeroRotation(CamState cam);
    // Offset from the idle heading to the heading of world direction
    // (moveX, moveZ); 0 when both are 0.
    static int32_t TurnOffset(CamState cam, int32_t moveX, int32_t moveZ);
    // Per-step angle of a ten-step turn from `current` toward `target`, the
    // shorter way round (a half turn goes the positive way).
    static float TurnStepAngle(float target, float current);
    // A heading in 0 <= h < 360.
    static float NormalizeHeading(float degrees);

    // The camera turn profile: angle of step i (0..17), summing to 90.
    static int32_t CamTurnStep(int step);
    // The camera's yaw and offset from the hero for a facing.
    static CamPlacement CamFinal(CamState cam);

    // The step sound numbers of a surface (GameManager's SOUND_STEP_*) and their volume.
    static const std::array<int32_t, 6>& StepSounds(AllSteps steps);
    static float StepVolume(AllSteps steps);
};
