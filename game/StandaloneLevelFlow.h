#pragma once
// StandaloneLevelFlow: lets a level scene run without the canvas's level
// flow that normally shows the level display and starts play: on its own, or
// under a canvas that so far only plays the game's sound. Once the hero's
// entry step has ended (LevelStarted) it switches GameState from GameStart to
// Game, as the canvas does after its opening, and it counts the level's
// cookies and clears the taken ones, as the level display does when it
// appears (so the exit grid opens at the last cookie, not the first). Under a
// canvas that runs the level flow (GameCanvas::HasLevelFlow) it does nothing,
// so it is harmless in a level that later runs inside the whole game.
//
// Used by test levels and replays; put one on any object of the level.

#include "engine/core/Behaviour.h"

class StandaloneLevelFlow : public ew::Behaviour {
public:
    void Update() override;
};
