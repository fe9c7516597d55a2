#pragma once
// SlidingCellScript: an icy cell (tag "SlidingCell") that pushes the hero on
// when it arrives: SlidingPos is the push, its first value along world x and
// its second along world z, each used as a whole number (the fraction is
// dropped). The direction is the sign of the x value, or of the z value when
// x is 0; the hero slides at SpeedFactor of its speed, and a next sliding cell
// decides the next push with its own values.
//
//   if (auto* s = cell.GetComponent<SlidingCellScript>()) hero.HeroGoVoid(s->StepX(), s->StepZ());
//
// Scene value: SlidingPos as two numbers, [x z]. Bad input: a list of another
// length logs an error and the cell pushes nowhere (0, 0).

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class SlidingCellScript : public ew::Behaviour {
public:
    // Share of the hero's MaxSpeed while a sliding cell pushes it.
    static constexpr float SpeedFactor = 0.35f;

    // x: along world x; y: along world z.
    ew::Vector2 SlidingPos{0.0f, 0.0f};

    SlidingCellScript() { SkipFrameCalls(); }

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;

    // The push in whole cells, fractions dropped.
    int32_t StepX() const { return static_cast<int32_t>(SlidingPos.x); }
    int32_t StepZ() const { return static_cast<int32_t>(SlidingPos.y); }
    // The unit direction of the push: the sign of x, or of z when x is 0.
    int32_t DirectionX() const;
    int32_t DirectionZ() const;

private:
    std::vector<float> slidingPosText_;
};
