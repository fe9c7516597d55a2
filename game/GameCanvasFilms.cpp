// GameCanvas, its films: the opening film at the game's start and what
// follows it, and the skip's hint. (Playing a film on the Video object, the
// skip by two presses, the closing film and the routines that wait for a
// film's end are in GameCanvasFlow.cpp.)
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/FilmScreen.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"

void GameCanvas::PlayProlog(std::function<void()> then) {
    _prologAsked = true;
    _afterProlog = std::move(then);
    ShowDisplay(false);
    if (ew::GameObject* menu = MainMenu.get()) menu->SetActive(false);
    if (ew::GameObject* room = _room.get()) room->SetActive(false);
    if (ew::Camera* camera = _camera ? _camera->GetComponent<ew::Camera>() : nullptr)
        camera->clearFlags = ew::CameraClear::SolidColor;
    GameManager::GameState = States::PrologVideo;
    StopFlowRoutine(_filmRoutine);
    // A film that cannot play is not playing: the routine goes on at once.
    PlayFilm(PrologVideo);
    _filmRoutine = StartRoutine(StartingGame());
}

bool GameCanvas::IsFilmPlaying() const {
    const FilmScreen* screen = Film();
    return screen && screen->IsPlaying();
}

void GameCanvas::ShowSkipHint() {
    ew::GameObject* hint = FilmSkipHint.get();
    if (!hint) return;
    const States state = GameManager::GameState;
    const bool inFilm = state == States::PrologVideo || state == States::EpilogVideo;
    const bool shown = _escPressed && inFilm && IsFilmPlaying();
    if (hint->activeSelf() != shown) hint->SetActive(shown);
}
