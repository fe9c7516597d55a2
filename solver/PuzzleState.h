#pragma once
// PuzzleState: the part of a level that changes as it is played, in the
// solver's discrete terms, for one PuzzleBoard:
//
//   hero        cell (x, z) and the layer it stands on (its feet at layer + 0.5)
//   lantern     its own colour (red, green, blue) and the carried orb's
//               colour (a palette index of the board; 0 = none)
//   orbs        every orb lying on the board: cell, height, colour, the
//               ghost cell it pins (sorted, so equal boards compare equal)
//   ghost cells vanished or solid, and which colour set is current (traps)
//   gates       closed or open; entry switches used; walkways reversed
//   melting     crossings left per melting cell
//   pick-ups    which cookies, keys and pages have been taken
//   finished    the hero has reached a finish cell
//
// The hero's facing is not kept: no rule of the board reads it (an oil
// slide keeps the direction of the step that led onto the oil, which the
// move that reaches the oil gives). Mirror cubes turn, but nothing on the
// board reads their facing either, so their turns are not kept. Characters
// are not modelled yet (see PuzzleBoard's notes).
//
//   PuzzleState s = PuzzleState::FromWorld(run.world(), board);   // a live level
//   std::string key = s.Key();        // equal boards give equal keys
//   std::string what = s.Describe(board);
//
// FromWorld reads the running level (the hero, its lantern, the orbs, the
// components of the board's elements): the start of a level for the solver,
// or any moment of play for a hint. An element whose component is gone
// reads as its most natural end (a cookie gone is taken).

#include <cstdint>
#include <string>
#include <vector>

#include "hero/LightState.h"

namespace ew {
class World;
}
class PuzzleBoard;

struct OrbSpot {
    std::int16_t x = 0, z = 0;
    std::int16_t y100 = 0;  // its centre's height in hundredths
    std::uint8_t color = 0;
    std::int16_t pin = -1;  // the ghost cell it pins, or -1
    friend bool operator==(const OrbSpot&, const OrbSpot&) = default;
    friend auto operator<=>(const OrbSpot&, const OrbSpot&) = default;
};

struct PuzzleState {
    std::int16_t x = 0, z = 0, layer = 0;
    LightState light = LightState::Red;
    std::uint8_t carried = 0;
    std::vector<OrbSpot> orbs;
    std::vector<std::uint8_t> ghostVanished;
    std::vector<std::uint8_t> ghostTrapSet;
    std::vector<std::uint8_t> gateClosed;
    std::vector<std::uint8_t> walkwayReversed;
    std::vector<std::uint8_t> entryUsed;
    std::vector<std::int8_t> melting;
    std::vector<std::uint8_t> taken;  // per pick-up of the board
    bool finished = false;
    // The hero can do nothing any more: it fell where nothing catches it, or
    // landed on something that is not ground, or rides a loop for ever.
    bool stuck = false;

    static PuzzleState FromWorld(ew::World& world, PuzzleBoard& board);

    float heroY() const { return static_cast<float>(layer) + 0.5f; }
    void SortOrbs();
    // A compact byte string; equal for equal states. FromKey reads it back.
    std::string Key() const;
    static PuzzleState FromKey(const std::string& key);
    std::string Describe(const PuzzleBoard& board) const;
    // What differs between two states, in words ("" when nothing does).
    static std::string Difference(const PuzzleState& expected, const PuzzleState& actual,
                                  const PuzzleBoard& board);
    friend bool operator==(const PuzzleState&, const PuzzleState&) = default;
};
