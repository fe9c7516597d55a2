#include "game/StandaloneLevelFlow.h"

#include "game/GameCanvas.h"
#include "game/GameManager.h"

void StandaloneLevelFlow::Update() {
    if (GameManager::CanvasGame) return;
    if (GameManager::GameState == States::GameStart && GameManager::LevelStarted) {
        GameManager::GameState = States::Game;
    }
}
