#pragma once
// OilCell: an oil cell has no component of its own; its tag "OilCell" alone
// makes the hero slide on one more cell in the direction it came, at
// SpeedFactor of its speed, until it arrives on a cell without oil.
//
//   if (OilCell::Is(*hit.collider)) ...

#include <string_view>

#include "game/Tags.h"

class OilCell {
public:
    OilCell() = delete;

    // Share of the hero's MaxSpeed while it slides on oil.
    static constexpr float SpeedFactor = 0.4f;

    template <class Tagged>
    static bool Is(const Tagged& object) {
        return object.CompareTag(Tags::OilCell);
    }
};
