#pragma once
// PuzzleMove: one move as the player counts it: a walk of one or more cells
// in a straight line (as a tap on a cell in line gives it, or a held
// direction button), a colour change of the lantern either way, or the orb
// action (take, drop or exchange, whichever the place allows).
//
//   PuzzleMove m = PuzzleMove::Walk(1, 0, 3);    // three cells toward +x
//
// A walk is made of one-cell steps, each with the game's own tests; it ends
// on its last cell, or earlier where a cell takes the hero on (ice, oil, a
// walkway, a teleport) or the level ends.

#include <cstdint>

enum class MoveKind : std::uint8_t { Walk, LightRight, LightLeft, Use };

struct PuzzleMove {
    MoveKind kind = MoveKind::Walk;
    std::int8_t dx = 0, dz = 0;  // a walk's world direction
    std::int16_t cells = 0;      // a walk's length

    static PuzzleMove Walk(int dx, int dz, int cells) {
        return {MoveKind::Walk, static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dz),
                static_cast<std::int16_t>(cells)};
    }
    static PuzzleMove Light(bool rightHand) {
        return {rightHand ? MoveKind::LightRight : MoveKind::LightLeft, 0, 0, 0};
    }
    static PuzzleMove UseOrb() { return {MoveKind::Use, 0, 0, 0}; }
    friend bool operator==(const PuzzleMove&, const PuzzleMove&) = default;
};
