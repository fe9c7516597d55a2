#pragma once
// LiveLevel: questions about a running level that the solver's users ask
// before they read its state: is everything a move depends on at rest?
//
//   if (LiveLevel::Settled(world)) state = PuzzleState::FromWorld(world, board);
//
// Settled is true when the hero stands idle on the ground (no walk, fade,
// orb action, slide, ride, teleport or camera turn under way), no gate's bars
// are travelling and no switch button is on its way. Between moves the live
// state is exactly one of the solver's states; during one it is not.
//
// Bad input: a world without a hero is never settled.

namespace ew {
class World;
}
class Controller;

class LiveLevel {
public:
    LiveLevel() = delete;

    static Controller* Hero(ew::World& world);
    static bool Settled(ew::World& world);
};
