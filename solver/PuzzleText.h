#pragma once
// PuzzleText: the level tools' words for colours, lantern states and moves,
// as reports, replay comments and tables print them.
//
//   PuzzleText::ColorName(ew::Color(1, 1, 0, 1))   // "yellow"
//   PuzzleText::Move(PuzzleMove::Walk(0, -1, 2))   // "walk -z 2"
//
// Any colour has a name: one that is not a lantern colour or sum is written
// as its numbers.

#include <string>

#include "engine/core/Math.h"
#include "hero/LightState.h"
#include "solver/PuzzleMove.h"

class PuzzleText {
public:
    PuzzleText() = delete;
    static std::string ColorName(const ew::Color& color);
    static std::string Light(LightState light);
    static std::string Move(const PuzzleMove& move);
};
