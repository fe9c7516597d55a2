// GameCanvas, its menus: the main menu and the way into the game from it,
// the settings, the new-game confirmation, the gallery and the credits, and
// the way back to the main menu from the hub. (The level flow is in
// GameCanvasFlow.cpp, the sound in GameCanvas.cpp.)
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "ui/CreditsScript.h"
#include "ui/GalleryScript.h"
#include "ui/MainMenuScript.h"

namespace {

constexpr const char* kHubScene = "AllWorlds";
constexpr const char* kMenuScene = "MainMenu";
constexpr float kMenuFadeIn = 0.5f;

void SetShown(const ew::Ref<ew::GameObject>& object, bool shown) {
    if (ew::GameObject* o = object.get()) o->SetActive(shown);
}

bool Shown(const ew::Ref<ew::GameObject>& object) {
    return object && object->activeSelf();
}

}  // namespace

MainMenuScript* GameCanvas::MainMenuComponent() const {
    ew::GameObject* menu = MainMenu.get();
    return menu ? menu->GetComponent<MainMenuScript>() : nullptr;
}

GalleryScript* GameCanvas::GalleryComponent() {
    ew::GameObject* gallery = GetGallery();
    return gallery ? gallery->GetComponent<GalleryScript>() : nullptr;
}

CreditsScript* GameCanvas::CreditsComponent() const {
    ew::GameObject* credits = CreditsPanel.get();
    return credits ? credits->GetComponent<CreditsScript>() : nullptr;
}

bool GameCanvas::IsMenuPanelOpen() const {
    return Shown(_settings) || Shown(_gallery) || Shown(CreditsPanel) || Shown(_newGameConfirm);
}

void GameCanvas::AfterMenuPanel() {
    // Back in the main menu, keys and a pad go on from its first selection.
    if (GameManager::GameState != States::MainMenu || IsMenuPanelOpen()) return;
    if (MainMenuScript* menu = MainMenuComponent()) {
        if (ew::EventSystem* events = ew::EventSystem::current()) events->SetSelectedGameObject(nullptr);
        menu->CheckSave();
    }
}

void GameCanvas::ShowMainMenu() {
    // A level asked for before the first frame (the command line's --level)
    // plays at once; the menu stays away.
    if (_gameStartRoutine && IsRunning(_gameStartRoutine)) return;
    // The menu belongs over its room: a canvas in a scene of its own (a
    // test's, a tool's) keeps it hidden.
    const ew::SceneManager* scenes = Scenes();
    if (!scenes || !(scenes->IsLoaded(kMenuScene) || scenes->IsLoading())) return;
    _camera = world()->FindWithTag(Tags::MainCamera);
    _room = world()->FindWithTag("Room");
    SetShown(_room, true);
    SetShown(MainMenu, true);
    if (MainMenuScript* menu = MainMenuComponent()) menu->CheckSave();
}

void GameCanvas::EnterGame() {
    SetShown(MainMenu, false);
    ew::SceneManager* scenes = Scenes();
    // Into the hub; while the game has none, world 1's first level.
    if (scenes && !scenes->ScenePath(kHubScene).empty() && StartAllWorlds()) return;
    if (!StartLevel(1, 1)) SetShown(MainMenu, true);
}

void GameCanvas::Settings() {
    PlayClick();
    if (ew::GameObject* settings = GetSettings()) settings->SetActive(true);
}

void GameCanvas::Gallery(int32_t num) {
    GalleryScript* gallery = GalleryComponent();
    if (!gallery) return;
    gallery->SetArchive(num, true);
    gallery->gameObject().SetActive(true);
    if (ew::EventSystem* events = ew::EventSystem::current())
        events->SetSelectedGameObject(gallery->NextButton ? gallery->NextButton.get()
                                                          : gallery->CloseButton.get());
}

void GameCanvas::GallerySetArchive(int32_t archiveNum, bool buttonsActive) {
    if (GalleryScript* gallery = GalleryComponent()) gallery->SetArchive(archiveNum, buttonsActive);
}

void GameCanvas::GallerySetImage(int32_t num) {
    if (GalleryScript* gallery = GalleryComponent()) gallery->SetImage(num);
}

void GameCanvas::Credits() {
    if (!CreditsPanel || CreditsPanel->activeSelf()) return;
    CreditsPanel->SetActive(true);
    if (CreditsScript* credits = CreditsComponent()) credits->StartText();
    if (ew::EventSystem* events = ew::EventSystem::current()) events->SetSelectedGameObject(nullptr);
}

void GameCanvas::MainMenuButtonClick() {
    ew::SceneManager* scenes = Scenes();
    if (!scenes || !scenes->LoadSceneAsync(kMenuScene)) return;
    StartRoutine(MainMenuIE());
}

ew::Routine GameCanvas::MainMenuIE() {
    ew::Time::SetTimeScale(1.0f);
    SetCover(true, 1.0f);
    while (!(Scenes() && Scenes()->IsLoaded(kMenuScene) && !Scenes()->IsLoading()))
        co_await ew::WaitFixed{};
    SetMainMenu();
    float elapsed = 0.0f;
    while (elapsed <= kMenuFadeIn) {
        SetCover(true, 1.0f - elapsed / kMenuFadeIn);
        elapsed += ew::Time::deltaTime();
        co_await ew::WaitFixed{};
    }
    SetCover(false, 0.0f);
}

void GameCanvas::SetMainMenu() {
    GameManager::GameState = States::MainMenu;
    SetTrainingOff();
    StopFlowRoutine(_gameStartRoutine);
    StopFlowRoutine(_gameStopRoutine);
    ShowMainMenu();
    ShowDisplay(false);
    HideMaps();
    SelectTrack(GameManager::MUSIC_MENU);
    SetCover(false, 0.0f);
}
