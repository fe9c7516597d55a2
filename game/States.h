#pragma once
// States: what the game is doing right now, held in GameManager::GameState.
//
// The numbers are fixed (0..13) because other code stores and compares them as
// plain integers. "Traning" is the tutorial panel's state; the name is kept as
// the rest of the game spells it. A value outside 0..13 is not a state; nobody
// should cast one in.

#include <cstdint>

enum class States : int32_t {
    MainMenu = 0,      // the main menu is up
    Menu = 1,          // pause menu over a level or the hub; the old state waits in OldGameState
    MapMenu = 2,       // a world map panel is shown
    EndLevel = 3,      // the finish cell was reached; the level-end panel is up
    Game = 4,          // normal play: the hero takes input, characters move
    GameStart = 5,     // a level or the hub was just created; the hero makes its entry step
    GameStart2 = 6,    // hub opening, second stage (opening dialog skipped or ended)
    GameStart3 = 7,    // hub opening, third stage (the fox has run)
    GameStart4 = 8,    // hub opening, fourth stage (gate animation played, gate closes)
    Dialog = 9,        // a dialog between characters is shown
    PrologVideo = 10,  // the opening film plays
    EpilogVideo = 11,  // the closing film plays
    Restart = 12,      // a level restart is under way
    Traning = 13,      // the tutorial panel is open; the old state waits in OldGameState
};
