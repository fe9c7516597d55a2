#include "ambience/FlyingCam.h"

#include "engine/core/AmbientMotion.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"

void FlyingCam::DescribeFields(ew::FieldTable& f) {
    f.Add("num", num);
    f.Add("time", time);
}

void FlyingCam::OnEnable() {
    StopRoutine(drift_);
    drift_ = StartRoutine(Drift());
}

ew::Routine FlyingCam::Drift() {
    for (;;) {
        // Each segment begins at a physics step: the first one after being
        // enabled (the scene has finished waking by then), later ones one step
        // after the last move.
        co_await ew::WaitFixed{};
        StartSegment();
        while (currTime < time) {
            ew::Vector3 at = transform().localPosition();
            at.x += x;
            at.y += y;
            {
                // A breeze only keeps the scene alive: the quiet game draws it at its ambient rate.
                ew::AmbientMotion::Scope ambient;
                transform().SetLocalPosition(at);
            }
            currTime += ew::Time::fixedDeltaTime();
            co_await ew::WaitFixed{};
        }
    }
}

void FlyingCam::StartSegment() {
    const ew::Vector3 at = transform().localPosition();
    x = StepToward(at.x);
    y = StepToward(at.y);
    currTime = 0.0f;
}

float FlyingCam::StepToward(float coordinate) {
    if (coordinate <= -BOUND) return num;
    if (coordinate >= BOUND) return -num;
    return random_.Of(*this).Range(0, 2) == 0 ? -num : num;
}
