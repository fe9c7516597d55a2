/*
 * Drives the hub's opening by GameManager::GameState: Start launches the first run, Update reacts
 * to stages set elsewhere, and RunEnded and RotateEnded advance the scene as each run finishes.
 */
#include "characters/FoxStartGame.h"

#include "board/GridScript.h"
#include "characters/StoryDialog.h"
#include "engine/anim/AnimationEventTable.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "progress/SaveLoadScript.h"

void FoxStartGame::DescribeFields(ew::FieldTable& f) {
    f.Add("MaxSpeed", MaxSpeed);
    f.Add("Gate", Gate);
}

void FoxStartGame::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("Steps", [this] { Steps(); });
}

void FoxStartGame::Start() {
    if (CanvasCalls::Present() && SaveLoadScript::Nodes.GamePhase <= 0) {
        StartRoutine(FoxGo(6, 0));
        return;
    }
    GameManager::GameState = States::Game;
    GameManager::LevelStarted = false;
    Leave();
}

void FoxStartGame::Update() {
    if (_left) return;
    if (GameManager::GameState == States::GameStart4) {
        Leave();
    } else if (GameManager::GameState == States::GameStart2 && !_phase2) {
        // The state stays GameStart2 until RunEnded, so without this latch each Update would start
        // another run.
        _phase2 = true;
        StartRoutine(FoxGo(1, 0));
    }
}

void FoxStartGame::RunEnded() {
    // Tested before GameStart: if Open below moves the state to GameStart2 at once, the first
    // run's end must not count as the second's.
    if (GameManager::GameState == States::GameStart2) GameManager::GameState = States::GameStart3;
    if (GameManager::GameState == States::GameStart) {
        if (CanvasCalls::Present()) {
            StoryDialog::Open(1);
        } else {
            GameManager::GameState = States::Game;
        }
    }
    GameManager::LevelStarted = false;
}

void FoxStartGame::RotateEnded() {
    // The outward turn of the second run still sees GameStart2, so only the turn back reaches the
    // gate.
    if (GameManager::GameState == States::GameStart3 && Gate) Gate->ChangeState(false);
}

void FoxStartGame::Leave() {
    _left = true;
    world()->Destroy(gameObject());
}
