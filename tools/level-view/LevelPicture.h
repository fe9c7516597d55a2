#pragma once
// LevelPicture: a top-down overview of a level for review, drawn from the
// board the game built (PuzzleBoard) in a state (PuzzleState), with the
// solver's route on it. North (+z) is up and x grows to the right, as in
// the level files' maps; one cell is `cellPixels` square.
//
//   cells      stone grey, wood brown, snow pale, metal steel; ice pale blue,
//              oil black, walkways teal with their arrow, teleports a violet
//              ring, melting cells brown with a notch per crossing left
//   ghosts     filled with their first colour, ringed with the others; a
//              trap cell split along its diagonal between its two sets;
//              faded while vanished
//   gates      a bar across their cell: dark red closed, grey open, bronze
//              for the exit grid; switches a button, with a line to every
//              gate or walkway they drive
//   things     orbs in their colour, cookies, the key (gold diamond), the
//              page (parchment), the finish (gold ring), the hero's cell
//   route      the solution's path in magenta, a dot in the lantern's colour
//              where the lantern changes or an orb is taken or dropped
//
//   ew::Image image = LevelPicture::Draw(board, state, &result);
//   image.WritePng("out/levels/test-mechanisms.png");

#include "engine/render/Image.h"
#include "solver/PuzzleBoard.h"
#include "solver/PuzzleSolver.h"
#include "solver/PuzzleState.h"

class LevelPicture {
public:
    LevelPicture() = delete;
    static ew::Image Draw(const PuzzleBoard& board, const PuzzleState& state, const SolveResult* route,
                          int cellPixels = 48);
};
