/*
 * Passes a dialog request to the canvas and, when that is refused, writes the game state and the
 * talk flag itself so that play goes on.
 */
#include "characters/StoryDialog.h"

#include "board/FinishCellScript.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "progress/SaveLoadScript.h"

bool StoryDialog::Open(int32_t part) {
    if (CanvasCalls::SetDialog(part)) return true;
    EndAtOnce(part);
    return false;
}

void StoryDialog::EndAtOnce(int32_t part) {
    // A panel that found no text for the part has already resumed play.
    const bool resumed = GameManager::GameState == States::Game;
    const int32_t world = GameManager::ActiveWorld;
    const int32_t level = GameManager::ActiveLevel;
    const bool hub = world <= 0;
    // Must run before the hub branch below, which keeps GameStart2: with GamePhase 0, part 1 ends
    // in GameStart2, while part 2 from another state ends in Game.
    if (hub && SaveLoadScript::Nodes.GamePhase <= 0 && part == 1) GameManager::GameState = States::GameStart2;
    if ((world == 2 || world == 3) && level == 20 && part == 2) {
        FinishCellScript::SetFinish();
        return;
    }
    if (hub) {
        if (GameManager::GameState != States::GameStart2) GameManager::GameState = States::Game;
        GameManager::FoxTalk = false;
        return;
    }
    // Read before FoxTalk is cleared, because the display test at the end still needs the old
    // value.
    const bool foxTalked = GameManager::FoxTalk;
    GameManager::GameState = foxTalked ? States::GameStart : States::Game;
    GameManager::FoxTalk = false;
    // After 2-1's first part the fox runs on before play starts.
    if (!foxTalked && !resumed && !(world == 2 && level == 1 && part == 1))
        CanvasCalls::SetInterfaceVisible();
}
