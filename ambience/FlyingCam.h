#pragma once
// FlyingCam: a camera or an object that drifts slowly about its rest place,
// as if it hung in a breeze. Each time it is enabled it starts drifting: a
// segment of `time` seconds moves the local position by (x, y, 0) every
// physics step, where each of x and y is `num` toward 0 when that coordinate
// is at 0.5 or beyond (-0.5 or below), and of a random sign otherwise; one
// more physics step, and the next segment starts. So it wanders in a square
// of about +-0.5 around its local origin, turning every 4 s.
//
//   object Lantern
//       component FlyingCam               (num 0.001, time 4 unless set)
//
// The drift is ambient motion (AmbientMotion), drawn at the quiet game's
// reduced rate.
//
// Scene values: num (drift per step on each axis, local units), time
// (seconds per segment). x, y and currTime show the current segment. Being
// enabled again restarts the drift (never two at once). Its randomness is its
// own stream (AmbienceRandom), never the game's shared generator.

#include "ambience/AmbienceRandom.h"
#include "engine/core/Behaviour.h"

class FlyingCam : public ew::Behaviour {
public:
    float num = 0.001f;
    float time = 4.0f;
    float x = 0.0f;
    float y = 0.0f;
    float currTime = 0.0f;

    // Beyond this on either side the drift always turns back toward 0.
    static constexpr float BOUND = 0.5f;

    FlyingCam() = default;
    // A copy takes the settings and the segment, not the drift under way.
    FlyingCam(const FlyingCam& other)
        : Behaviour(other),
          num(other.num),
          time(other.time),
          x(other.x),
          y(other.y),
          currTime(other.currTime) {}

    void DescribeFields(ew::FieldTable& fields) override;
    void OnEnable() override;

private:
    ew::Routine Drift();
    void StartSegment();
    float StepToward(float coordinate);

    AmbienceRandom random_{"FlyingCam"};
    ew::RoutineHandle drift_;
};
