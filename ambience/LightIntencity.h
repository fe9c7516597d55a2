#pragma once
// LightIntencity: a light whose reach flickers, like a candle or an old
// lantern: from its start on, every 0.1 s its Light's range takes a random
// value in [MinRange, MaxRange].
//
//   place LanternPost @post -3 0.5 2        (the prefab's light flickers 2.2 .. 2.8)
//
// Scene values: MinRange (0), MaxRange (1); bounds given the other way round
// still keep the range between them. The Light is the object's own, or the
// first one below it. Bad input: with no Light it warns once and does
// nothing. The flicker follows game time (a paused game holds it) and comes
// back when the object is enabled again. It is ambient motion (AmbientMotion):
// the quiet game draws the flicker at its reduced rate. Its randomness is its own stream
// (AmbienceRandom), never the game's shared generator.

#include "ambience/AmbienceRandom.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ew {
class Light;
}

class LightIntencity : public ew::Behaviour {
public:
    float MinRange = 0.0f;
    float MaxRange = 1.0f;

    static constexpr float FLICKER_SECONDS = 0.1f;

    LightIntencity() = default;
    // A copy takes the bounds, not the flicker under way.
    LightIntencity(const LightIntencity& other)
        : Behaviour(other), MinRange(other.MinRange), MaxRange(other.MaxRange) {}

    void DescribeFields(ew::FieldTable& fields) override;
    void Start() override;
    void OnEnable() override;

private:
    ew::Routine Flicker();
    void Begin();

    AmbienceRandom random_{"LightIntencity"};
    ew::Ref<ew::Light> light_;
    ew::RoutineHandle flicker_;
    bool started_ = false;
};
