/*
 * Waits for the hero's entry step to end, then moves the level into play; the switch to Game fails
 * its own test, so cookies are counted once.
 */
#include "game/StandaloneLevelFlow.h"

#include "engine/core/World.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "game/Tags.h"

void StandaloneLevelFlow::Update() {
    if (const GameCanvas* canvas = GameManager::CanvasGame.get(); canvas && canvas->HasLevelFlow()) return;
    if (GameManager::GameState == States::GameStart && GameManager::LevelStarted) {
        GameManager::GameState = States::Game;
        GameManager::CookiesLevelCount =
            static_cast<int32_t>(world()->FindGameObjectsWithTag(Tags::Cookie).size());
        GameManager::CookiesLevelTaked = 0;
    }
}
