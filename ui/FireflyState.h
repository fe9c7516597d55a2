#pragma once
// FireflyState: what the firefly action button will do when pressed, and so
// which picture it shows (HintFirefly::HintEnable). The hero chooses it: Add
// when it carries no firefly and one is in reach, Change when it carries one
// and another is in reach, Drop when it carries one and may put it down.
// The numbers are those the hero passes through CanvasCalls (HINT_ADD,
// HINT_DROP, HINT_CHANGE); a number outside 0..2 shows the Add picture.

#include <cstdint>

enum class FireflyState : int32_t {
    Add = 0,     // take the firefly in reach
    Drop = 1,    // put the carried firefly down on this cell
    Change = 2,  // exchange the carried firefly for the one in reach
};
