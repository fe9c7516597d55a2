// GameCanvas, its level flow: creation of the interface, the per-frame input
// of every state, starting, restarting and finishing levels, the pause menu,
// the panels made on demand, the films, and the way back to the hub. (The
// canvas's sound is in GameCanvas.cpp.)
#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Redraw.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Touch.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "game/FilmScreen.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "game/LevelDisplay.h"
#include "game/Tags.h"
#include "game/TrainingDisplay.h"
#include "game/UndoHistory.h"
#include "hero/Controller.h"
#include "localization/Localize.h"
#include "progress/SaveLoadScript.h"
#include "ui/LevelEndScript.h"
#include "ui/MenuScript.h"

namespace {

constexpr const char* kHubScene = "AllWorlds";
constexpr const char* kMainMenuScene = "MainMenu";
constexpr int kLastLevel = 20;

// The fades of the level flow, in seconds.
constexpr float kLevelFadeIn = 0.5f;     // the cover off a new level
constexpr float kRestartFadeOut = 0.3f;  // the cover over a level that restarts
constexpr float kDisplayFadeIn = 0.6f;   // the display over a level whose play begins
constexpr float kHubFadeIn = 0.6f;

void SetShown(const ew::Ref<ew::GameObject>& object, bool shown) {
    if (ew::GameObject* o = object.get()) o->SetActive(shown);
}

std::string LevelName(int32_t world, int32_t level) {
    return "Level-" + std::to_string(world) + "-" + std::to_string(level);
}

}  // namespace

// --- Creation ---------------------------------------------------------------

void GameCanvas::ReadSettings() {
    // The volumes are read with the sound (GameCanvas.cpp); the display's.
    ew::PreferenceStore& prefs = ew::Prefs();
    // Shadows are on until the player turns them off in the settings (the
    // boards read better with them; the toggle switches them at once).
    if (!prefs.HasKey("Shadows")) prefs.SetInt("Shadows", 1);
    GameManager::Shadows = prefs.GetInt("Shadows", 0) == 1;
    GameManager::ScreenWidth = prefs.GetInt("ScreenWidth", ew::Input::ScreenWidth());
    GameManager::ScreenHeight = prefs.GetInt("ScreenHeight", ew::Input::ScreenHeight());
}

ew::SceneManager* GameCanvas::Scenes() const {
    return world() ? world()->FindSystem<ew::SceneManager>() : nullptr;
}

void GameCanvas::CreateFlow() {
    _camera = world()->FindWithTag(Tags::MainCamera);
    _room = world()->FindWithTag("Room");
    if (ew::Camera* camera = _camera ? _camera->GetComponent<ew::Camera>() : nullptr)
        camera->clearFlags = ew::CameraClear::SolidColor;
    ReadSettings();
    for (const auto* list : {&MapHardcoreKeyboardUI, &MapHardcoreGamepadUI})
        for (const ew::Ref<ew::GameObject>& hint : *list)
            SetShown(hint, false);
    HideMaps();
    SetShown(MainMenu, false);
    SetShown(_room, false);
    SetCover(false, 0.0f);
    ShowDisplay(false);
    if (ew::SceneManager* scenes = Scenes())
        _wakeListener = scenes->AddBeforeWake([this](const std::string& scene) { BeforeSceneWakes(scene); });

    GameManager::GameState = States::PrologVideo;
}

void GameCanvas::StartFlow() {
    // The opening film plays only when asked for (PlayProlog, before the
    // first frame or later). Otherwise the game starts where the film's end
    // would leave it, and whoever made the canvas shows what comes next (a
    // level, a film, a panel).
    if (_prologAsked) return;
    if (GameManager::GameState == States::PrologVideo) GameManager::GameState = States::MainMenu;
    const ew::AudioSource* background = GameSoundBackground.get();
    if (!(background && background->isPlaying())) PlayMenuTrack();
    // Over the menu's own scene the menu shows (it stays away from a level).
    ShowMainMenu();
}

// Every scene starts the same whichever way it was reached: from a menu, a
// restart, the next level or the command line. A level is then a pure
// function of its input (replays, the solver and undo rely on it).
void GameCanvas::BeforeSceneWakes(const std::string& scene) {
    ew::Random::Reset();
    GameManager::LevelStarted = false;
    GameManager::FoxTalk = false;
    Player.Reset();
    // Whatever plays as a world's level (its own scene, a test level from
    // the command line) keeps an undo history; the hub and the menu none.
    const bool level = GameManager::ActiveWorld > 0 && scene != kHubScene && scene != kMainMenuScene;
    if (_undo) _undo->OnSceneWake(scene, level);
}

void GameCanvas::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    // What buttons placed in scenes call on the canvas.
    t.Add("SetMenu", [this] { SetMenu(); });
    t.Add("Return", [this] { Return(); });
    t.Add("NextLevel", [this] { NextLevel(); });
    t.Add("RestartLevel", [this] { RestartLevel(); });
    t.Add("MapButton", [this] { MapButton(); });
    t.Add("Settings", [this] { Settings(); });
    t.Add("Quit", [this] { Quit(); });
}

// --- Films ----------------------------------------------------------------------

FilmScreen* GameCanvas::Film() const {
    ew::GameObject* video = Video.get();
    return video ? video->GetComponent<FilmScreen>() : nullptr;
}

bool GameCanvas::PlayFilm(const std::string& film) {
    FilmScreen* screen = Film();
    if (!screen || film.empty()) return false;
    screen->Prepare(film, GameManager::ScreenWidth, GameManager::ScreenHeight);
    SetShown(Video, true);
    screen->Play();
    return true;
}

void GameCanvas::HideFilm() {
    SetShown(Video, false);
}

ew::Routine GameCanvas::StartingGame() {
    // The film ends by itself or by a skip (which sets MainMenu).
    while (Film() && Film()->IsPlaying() && GameManager::GameState == States::PrologVideo)
        co_await ew::WaitFixed{};
    _filmRoutine = {};
    if (ew::Camera* camera = _camera ? _camera->GetComponent<ew::Camera>() : nullptr)
        camera->clearFlags = ew::CameraClear::Sky;
    HideFilm();
    PlayMenuTrack();
    GameManager::GameState = States::MainMenu;
    if (std::function<void()> then = std::exchange(_afterProlog, nullptr)) {
        then();
        co_return;
    }
    ShowMainMenu();
}

ew::Routine GameCanvas::FinishGame() {
    while (Film() && Film()->IsPlaying() && GameManager::GameState == States::EpilogVideo)
        co_await ew::WaitFixed{};
    NormalizeMusic();
    if (ew::Camera* camera = _camera ? _camera->GetComponent<ew::Camera>() : nullptr)
        camera->clearFlags = ew::CameraClear::Sky;
    HideFilm();
    PlayMenuTrack();
    GameManager::GameState = States::MainMenu;
    ShowMainMenu();
    Credits();
}

void GameCanvas::Final() {
    SetTrainingOff();
    ShowDisplay(false);
    SetShown(MainMenu, false);
    GameManager::GameState = States::EpilogVideo;
    PlayClick();
    if (ew::AudioSource* background = GameSoundBackground.get()) background->Stop();
    PlayFilm(EpilogVideo);
    StartRoutine(FinishGame());
    if (ew::SceneManager* scenes = Scenes()) scenes->LoadSceneAsync(kMainMenuScene);
}

// --- Per frame ----------------------------------------------------------------------

bool GameCanvas::CancelPressed(bool withGamepadB) const {
    return ew::Input::GetButtonDown(Cancel) || ew::Input::GetButtonDown(CancelJS) ||
           (withGamepadB && ew::Input::GetButtonDown(GamepadB));
}

void GameCanvas::HandleFilmInput() {
    // Two presses skip a film (a key, the pad's B, a click or a tap); the
    // first only arms the skip, and stays armed until the next film.
    bool touched = false;
    for (const ew::Touch& touch : ew::Input::Touches())
        touched = touched || touch.phase == ew::TouchPhase::Began;
    const bool pressed = CancelPressed(true) || ew::Input::GetMouseButtonDown(0) || touched;
    if (!pressed) {
        ShowSkipHint();
        return;
    }
    if (!_escPressed) {
        _escPressed = true;
        ShowSkipHint();
        return;
    }
    _escPressed = false;
    GameManager::GameState = States::MainMenu;
    if (FilmScreen* screen = Film()) screen->Stop();
    ShowSkipHint();
}

void GameCanvas::HandleMenuInput() {
    if (GameManager::MenuMoving && ew::Input::GetAxisRaw(Vertical) == 0.0f &&
        ew::Input::GetAxisRaw(VerticalJS) == 0.0f && ew::Input::GetAxisRaw(Horizontal) == 0.0f)
        GameManager::MenuMoving = false;
    switch (GameManager::GameState) {
        case States::Menu: {
            const bool settingsUp = _settings && _settings->activeSelf();
            if (CancelPressed(true) && !settingsUp) {
                PlaySound(GameManager::SOUND_BUTTON_CLICK, GameManager::VOLUME_SOUND_BUTTON_CLICK, false,
                          false);
                ew::Time::SetTimeScale(1.0f);
                GameManager::GameState = GameManager::OldGameState;
                if (MenuScript* menu = _menu.get()) menu->Hide();
            }
            break;
        }
        case States::MapMenu:
            if (CancelPressed(true)) {
                MapButton();
            } else if (ew::Input::GetButtonDown(GamepadY) ||
                       (ew::Input::GetButtonDown(ChangeLight) && ew::Input::GetAxisRaw(ChangeLight) > 0.0f)) {
                SetHardMode();
            }
            break;
        case States::Game:
        case States::GameStart:
            if (CancelPressed(false)) SetMenu();
            break;
        case States::Traning:
            if (CancelPressed(true)) {
                PlayClick();
                ew::Time::SetTimeScale(1.0f);
                GameManager::GameState = GameManager::OldGameState;
                HideTrainingPanel();
            }
            break;
        default:
            break;
    }
}

// --- Starting a level ----------------------------------------------------------------

std::string GameCanvas::LevelScene(int32_t world, int32_t level) const {
    const std::string name = LevelName(world, level);
    const ew::SceneManager* scenes = Scenes();
    if (scenes && !scenes->ScenePath(name).empty()) return name;
    if (world == 1 && level >= 1 && level <= static_cast<int32_t>(StandInLevels.size()))
        return StandInLevels[static_cast<std::size_t>(level - 1)];
    return name;
}

bool GameCanvas::LevelPlace(const std::string& scene, int32_t& world, int32_t& level) const {
    int w = 0, l = 0;
    char end = 0;
    if (std::sscanf(scene.c_str(), "Level-%d-%d%c", &w, &l, &end) == 2 && w >= 1 && w <= 4 && l >= 1 &&
        l <= kLastLevel) {
        world = w;
        level = l;
        return true;
    }
    const auto found = std::find(StandInLevels.begin(), StandInLevels.end(), scene);
    if (found == StandInLevels.end()) return false;
    world = 1;
    level = static_cast<int32_t>(found - StandInLevels.begin()) + 1;
    return true;
}

bool GameCanvas::StartLevel(int32_t world, int32_t level, const std::string& scene) {
    ew::SceneManager* scenes = Scenes();
    const std::string name = scene.empty() ? LevelScene(world, level) : scene;
    // The scene is read first: one that does not load (logged) changes nothing.
    if (!scenes || !scenes->LoadSceneAsync(name)) return false;
    GameManager::ActiveWorld = world;
    SelectTrack(LevelTrack(world, level));
    GameManager::ActiveLevel = level;
    StartGame();
    const ew::Ref<ew::GameObject>* maps[] = {&Map1, &Map2, &Map3, &Map4};
    if (world >= 1 && world <= 4) SetShown(*maps[world - 1], false);
    return true;
}

void GameCanvas::StartGame() {
    if (GameManager::ActiveLevel == kLastLevel) SelectTrack(GameManager::MUSIC_BOSS);
    ew::Time::SetTimeScale(1.0f);
    // A level begun afresh is no restart: its gates and characters open as
    // at the first visit, and its training card shows.
    GameManager::LevelRestarted = false;
    _quietCover = false;
    if (LevelDisplay* display = Display())
        display->SetLabel(LevelDisplay::Label::LevelNum, std::to_string(GameManager::ActiveWorld) + "-" +
                                                             std::to_string(GameManager::ActiveLevel));
    StopFlowRoutine(_gameStartRoutine);
    _gameStartRoutine = StartRoutine(GameStart());
}

void GameCanvas::StopFlowRoutine(ew::RoutineHandle& handle) {
    if (handle && IsRunning(handle)) StopRoutine(handle);
    handle = {};
}

ew::Routine GameCanvas::GameStart() {
    SetCover(true, 1.0f);
    // The new level comes at the end of the frame that asked for it; its
    // hero sets GameStart (or a character sets Game) as it wakes.
    for (;;) {
        const ew::SceneManager* scenes = Scenes();
        const States state = GameManager::GameState;
        if (!(scenes && scenes->IsLoading()) && (state == States::Game || state == States::GameStart)) break;
        co_await ew::WaitFixed{};
    }
    if (LevelDisplay* display = Display()) display->AmuletReset();
    StartRoutine(LevelOpening());
    float elapsed = 0.0f;
    while (elapsed <= kLevelFadeIn) {
        SetCover(true, 1.0f - elapsed / kLevelFadeIn);
        elapsed += ew::Time::deltaTime();
        co_await ew::WaitFixed{};
    }
    SetCover(false, 0.0f);
    _quietCover = false;
    _gameStartRoutine = {};
}

// In the game a level's opening ends in its opening dialog (part 0): the
// hero's entry step carries it into the dialog's trigger, and a level with
// no lines for it simply begins (the display shows, GameState becomes Game).
// Until the dialogs are in the game, the canvas does that last step itself
// once the entry step is over, unless a character runs the opening (a fox
// scene sets FoxTalk and starts play itself) or play already began.
ew::Routine GameCanvas::LevelOpening() {
    for (;;) {
        const States state = GameManager::GameState;
        const bool paused = state == States::Menu || state == States::Traning;
        if (!paused && state != States::GameStart) co_return;
        if (!paused && GameManager::LevelStarted && !GameManager::FoxTalk) break;
        co_await ew::WaitFixed{};
    }
    SetInterfaceVisible();
    GameManager::GameState = States::Game;
}

// --- The display ------------------------------------------------------------------------

LevelDisplay* GameCanvas::Display() const {
    ew::GameObject* display = Interface.get();
    return display ? display->GetComponent<LevelDisplay>() : nullptr;
}

void GameCanvas::ShowDisplay(bool shown) {
    SetShown(Interface, shown);
}

bool GameCanvas::IsDisplayShown() const {
    return Interface && Interface->activeInHierarchy();
}

void GameCanvas::SetDisplayAlpha(float alpha) {
    if (ew::GameObject* display = Interface.get()) {
        if (auto* group = display->GetComponent<ew::CanvasGroup>()) group->alpha = alpha;
    }
}

float GameCanvas::DisplayAlpha() const {
    const ew::GameObject* display = Interface.get();
    const auto* group = display ? display->GetComponent<ew::CanvasGroup>() : nullptr;
    return group ? group->alpha : (IsDisplayShown() ? 1.0f : 0.0f);
}

void GameCanvas::SetInterfaceVisible() {
    StopFlowRoutine(_interfaceRoutine);
    _interfaceRoutine = StartRoutine(InterfaceVisible(GameManager::LevelRestarted));
    if (LevelDisplay* display = Display()) {
        if (GameManager::HardMode) {
            display->SetTime();
        } else {
            display->TimeStop();
        }
    }
}

ew::Routine GameCanvas::InterfaceVisible(bool restarted) {
    LevelDisplay* display = Display();
    SetDisplayAlpha(0.0f);
    if (display) {
        display->AmuletReset();
        display->ShowPart(LevelDisplay::Part::KeyPanel, false);
        display->ShowPart(LevelDisplay::Part::LevelNumPanel, true);
        const std::string key = "TRAINING_" + std::to_string(GameManager::ActiveWorld) + "_" +
                                std::to_string(GameManager::ActiveLevel);
        display->ShowPart(LevelDisplay::Part::Hint, GameManager::LocalizeText.count(key) > 0);
    }
    GameManager::CookiesLevelTaked = 0;
    GameManager::CookiesLevelCount =
        static_cast<int32_t>(world()->FindGameObjectsWithTag(Tags::Cookie).size());
    if (display) {
        // A level without cookies keeps its counter hidden, its text as it was.
        if (GameManager::ActiveWorld > 0 && GameManager::CookiesLevelCount > 0)
            display->SetLabel(LevelDisplay::Label::CookiesCount,
                              "0/" + std::to_string(GameManager::CookiesLevelCount));
        display->ShowPart(LevelDisplay::Part::CookiePanel, GameManager::CookiesLevelCount > 0);
        display->ShowPart(LevelDisplay::Part::TimePanel, GameManager::HardMode);
    }
    ShowDisplay(true);
    if (display) display->FireflyHintOff();
    float elapsed = 0.0f;
    while (elapsed <= kDisplayFadeIn) {
        elapsed += ew::Time::deltaTime();
        SetDisplayAlpha(std::min(elapsed / kDisplayFadeIn, 1.0f));
        co_await ew::WaitFixed{};
    }
    SetDisplayAlpha(1.0f);
    if (restarted) {
        _interfaceRoutine = {};
        co_return;
    }
    while (GameManager::GameState != States::Game)
        co_await ew::WaitFixed{};
    GameManager::OldGameState = States::Game;
    if (TrainingDisplay* training = Training()) training->SetTraining(0);
    _interfaceRoutine = {};
}

// --- The cover ----------------------------------------------------------------------------

void GameCanvas::SetCover(bool shown, float alpha) {
    ew::GameObject* cover = LoadingScreen.get();
    if (!cover) return;
    if (shown && !cover->activeSelf()) NextTip();
    // Under an undo's quiet reload the cover is there (as in the replay) but unseen.
    if (_quietCover) alpha = 0.0f;
    if (auto* group = cover->GetComponent<ew::CanvasGroup>()) group->alpha = std::clamp(alpha, 0.0f, 1.0f);
    cover->SetActive(shown);
}

void GameCanvas::NextTip() {
    // The tips in turn, as many as the text table has (no random draw: the
    // game's generator belongs to the levels).
    Localize* tip = LoadingTip.get();
    if (!tip) return;
    int count = 0;
    while (GameManager::LocalizeText.count("LOADING_TIP_" + std::to_string(count + 1)))
        ++count;
    if (count == 0) return;
    tip->SetLocalizationKey("LOADING_TIP_" + std::to_string(_tips++ % count + 1));
}

bool GameCanvas::IsCoverShown() const {
    return LoadingScreen && LoadingScreen->activeSelf();
}

float GameCanvas::CoverAlpha() const {
    const ew::GameObject* cover = LoadingScreen.get();
    const auto* group = cover ? cover->GetComponent<ew::CanvasGroup>() : nullptr;
    if (!IsCoverShown()) return 0.0f;
    return group ? group->alpha : 1.0f;
}

// --- Restarts --------------------------------------------------------------------------------

void GameCanvas::Restart(bool restartAfterDeath) {
    if (_restarting) return;
    _restarting = true;
    // A death keeps the attempt it ended undoable; the player's own restart does not.
    if (restartAfterDeath && _undo) _undo->KeepThroughRestart();
    GameManager::LevelRestarted = true;
    ew::Time::SetTimeScale(1.0f);
    if (!restartAfterDeath) PlayClick();
    GameManager::GameState = States::Restart;
    StartGameAfterRestart();
}

void GameCanvas::RestartAfter(float seconds) {
    if (_restarting) return;
    _restarting = true;
    // A catch: the attempt stays undoable.
    if (_undo) _undo->KeepThroughRestart();
    GameManager::LevelRestarted = true;
    ew::Time::SetTimeScale(1.0f);
    // Every routine of the canvas ends here; the sounds' removals run on
    // their own host and still end every effect on time.
    StopAllRoutines();
    _gameStartRoutine = _gameStopRoutine = _interfaceRoutine = {};
    StartRoutine(RestartLevel(seconds));
}

ew::Routine GameCanvas::RestartLevel(float seconds) {
    GameManager::GameState = States::Restart;
    co_await ew::WaitSeconds{seconds};
    StartGameAfterRestart();
}

void GameCanvas::StartGameAfterRestart() {
    ew::Time::SetTimeScale(1.0f);
    StopFlowRoutine(_gameStopRoutine);
    _gameStopRoutine = StartRoutine(GameStop());
}

ew::Routine GameCanvas::GameStop() {
    StopFlowRoutine(_interfaceRoutine);
    _quietCover = false;
    SetCover(true, 0.0f);
    float elapsed = 0.0f;
    while (elapsed <= kRestartFadeOut) {
        SetCover(true, elapsed / kRestartFadeOut);
        elapsed += ew::Time::deltaTime();
        co_await ew::WaitFixed{};
    }
    SetCover(true, 1.0f);
    ShowDisplay(false);
    SetTrainingOff();
    _restarting = false;
    ew::SceneManager* scenes = Scenes();
    if (!scenes || !scenes->LoadSceneAsync(scenes->ActiveSceneName())) {
        // The level's file went bad under it: play on where it is.
        SetCover(false, 0.0f);
        _gameStopRoutine = {};
        co_return;
    }
    StopFlowRoutine(_gameStartRoutine);
    _gameStartRoutine = StartRoutine(GameStart());
    _gameStopRoutine = {};
}

void GameCanvas::RestartLevel() {
    PlayClick();
    ew::SceneManager* scenes = Scenes();
    if (!scenes || !scenes->LoadSceneAsync(scenes->ActiveSceneName())) return;
    StartGame();
}

// --- The level's end and what follows ---------------------------------------------------------

void GameCanvas::SetLevelEndPanel() {
    LevelEndScript* end = GetLevelEnd();
    if (!end) return;
    // Filled, judged and saved now, with the jingle; shown a moment later,
    // so the panel does not cover the raccoon's cheer.
    end->SetPanel();
    end->Hide();
    StopFlowRoutine(_levelEndPanelRoutine);
    _levelEndPanelRoutine = StartRoutine(OpenLevelEndPanel());
}

ew::Routine GameCanvas::OpenLevelEndPanel() {
    float elapsed = 0.0f;
    while (elapsed < LEVEL_END_PANEL_DELAY) {
        elapsed += ew::Time::deltaTime();
        co_await ew::WaitFixed{};
    }
    _levelEndPanelRoutine = {};
    // A restart or a way out taken meanwhile (the pause menu) leaves it shut.
    LevelEndScript* end = _levelEnd.get();
    if (!end || GameManager::GameState != States::EndLevel) co_return;
    end->gameObject().SetActive(true);
    if (ew::EventSystem* events = ew::EventSystem::current())
        events->SetSelectedGameObject(end->NextButton.get());
    ew::Redraw::Request();
}

int32_t GameCanvas::LevelTimeLimit(int32_t world, int32_t level) {
    const std::vector<int>* limits[] = {&Map1Time, &Map2Time, &Map3Time, &Map4Time};
    if (world < 1 || world > 4 || level < 1) return 0;
    const std::vector<int>& list = *limits[world - 1];
    if (level > static_cast<int32_t>(list.size())) return 0;
    return list[static_cast<std::size_t>(level - 1)];
}

void GameCanvas::NextLevel() {
    PlayClick();
    GameManager::ActiveLevel += 1;
    if (GameManager::ActiveLevel > kLastLevel) {
        if (GameManager::ActiveWorld == 3) {
            Final();
        } else {
            MapButton();
        }
        return;
    }
    ew::SceneManager* scenes = Scenes();
    const std::string scene = LevelScene(GameManager::ActiveWorld, GameManager::ActiveLevel);
    // Past the last level that exists (while the worlds are not all built)
    // the way leads back as after a world's last level.
    if (!scenes || scenes->ScenePath(scene).empty() || !scenes->LoadSceneAsync(scene)) {
        MapButton();
        return;
    }
    StartGame();
    ShowDisplay(false);
}

// --- The hub and the maps ----------------------------------------------------------------------

void GameCanvas::HideMaps() {
    for (const ew::Ref<ew::GameObject>* map : {&Map1, &Map2, &Map3, &Map4})
        SetShown(*map, false);
}

void GameCanvas::MapButton() {
    ew::SceneManager* scenes = Scenes();
    const bool inHub = scenes && scenes->IsLoaded(kHubScene);
    const bool hubExists = inHub || (scenes && !scenes->ScenePath(kHubScene).empty());
    GameManager::HardMode = false;
    SetTrainingOff();
    ShowDisplay(false);
    HideMaps();
    if (!hubExists) {
        // There is no hub yet: the way back leads to the first level.
        PlayClick();
        StartLevel(1, 1);
        return;
    }
    SelectTrack(GameManager::MUSIC_MENU);
    GameManager::GameState = States::Game;
    PlayClick();
    if (LevelDisplay* display = Display()) {
        display->ShowPart(LevelDisplay::Part::LevelNumPanel, false);
        display->ShowPart(LevelDisplay::Part::CookiePanel, false);
        display->ShowPart(LevelDisplay::Part::TimePanel, false);
    }
    SetKeysCount();
    if (inHub) {
        // The map was opened in the hub: the hero turns away from the portal.
        GameManager::ActiveWorld = 0;
        if (Controller* hero = FindPlayer()) hero->TurnRaccoon(0, -1);
        ShowDisplay(true);
        return;
    }
    GameManager::OldActiveWorld = GameManager::ActiveWorld;
    StartAllWorlds();
}

bool GameCanvas::StartAllWorlds() {
    // The hub is read first: one that does not load (logged) changes nothing.
    ew::SceneManager* scenes = Scenes();
    if (!scenes || !scenes->LoadSceneAsync(kHubScene)) return false;
    GameManager::ActiveWorld = 0;
    ew::Time::SetTimeScale(1.0f);
    _quietCover = false;
    GameManager::GameState = States::GameStart;
    StopFlowRoutine(_gameStartRoutine);
    StopFlowRoutine(_gameStopRoutine);
    _gameStartRoutine = StartRoutine(AllWorldsStart());
    return true;
}

ew::Routine GameCanvas::AllWorldsStart() {
    SetCover(true, 1.0f);
    if (LevelDisplay* display = Display()) display->FireflyHintOff();
    while (!(Scenes() && Scenes()->IsLoaded(kHubScene)))
        co_await ew::WaitFixed{};
    if (LevelDisplay* display = Display()) display->AmuletReset();
    SetShown(MainMenu, false);
    // A first game: the welcome card comes once the opening's dialogs are over.
    _hubWelcomeDue = SaveLoadScript::Nodes.GamePhase <= 0;
    if (SaveLoadScript::Nodes.GamePhase > 0) SetInterfaceVisibleAllWorlds();
    float elapsed = 0.0f;
    while (elapsed <= kHubFadeIn) {
        SetCover(true, 1.0f - elapsed / kHubFadeIn);
        elapsed += ew::Time::deltaTime();
        co_await ew::WaitFixed{};
    }
    SetCover(false, 0.0f);
    _gameStartRoutine = {};
}

void GameCanvas::SetInterfaceVisibleAllWorlds() {
    LevelDisplay* display = Display();
    if (display) {
        display->AmuletOff();
        display->ShowPart(LevelDisplay::Part::LevelNumPanel, false);
        display->ShowPart(LevelDisplay::Part::CookiePanel, false);
        display->ShowPart(LevelDisplay::Part::TimePanel, false);
    }
    SetKeysCount();
    if (display) {
        display->ShowPart(LevelDisplay::Part::KeyPanel, true);
        display->ShowPart(LevelDisplay::Part::Hint, true);
    }
    ShowDisplay(true);
    if (display) display->FireflyHintOff();
    // The opening's dialogs end with the keeper sending the raccoon on its
    // way, which moves the story past phase 0; only then the welcome card.
    if (_hubWelcomeDue && SaveLoadScript::Nodes.GamePhase > 0) {
        _hubWelcomeDue = false;
        GameManager::OldGameState = GameManager::GameState;
        if (TrainingDisplay* training = Training()) training->SetTraining(1);
    }
}

void GameCanvas::SetKeysCount() {
    GameManager::AllKeysCount = SaveLoadScript::Nodes.KeyCount();
    if (LevelDisplay* display = Display())
        display->SetLabel(LevelDisplay::Label::KeysCount, std::to_string(GameManager::AllKeysCount));
}

void GameCanvas::SetHardMode() {
    GameManager::HardMode = !GameManager::HardMode;
    for (const ew::Ref<ew::GameObject>& label : MapHardcoreMode)
        SetShown(label, GameManager::HardMode);
    for (const ew::Ref<ew::GameObject>& label : MapNormalMode)
        SetShown(label, !GameManager::HardMode);
}

Controller* GameCanvas::FindPlayer() {
    if (!Player) {
        if (ew::GameObject* hero = world()->FindWithTag(Tags::Player))
            Player = hero->GetComponent<Controller>();
    }
    return Player.get();
}

// --- The pause menu and the other menus ----------------------------------------------------------

void GameCanvas::PlayClick() {
    StartAddSound(GameManager::SOUND_BUTTON_CLICK, GameManager::VOLUME_SOUND_BUTTON_CLICK, false, false);
}

void GameCanvas::SetMenu() {
    // A second request while paused would make the pause the state to return to.
    if (GameManager::GameState == States::Menu) return;
    SetCover(false, 0.0f);
    PlayClick();
    ew::Time::SetTimeScale(0.0f);
    GameManager::OldGameState = GameManager::GameState;
    GameManager::GameState = States::Menu;
    if (MenuScript* menu = GetMenu()) {
        if (GameManager::ActiveWorld != 0) {
            menu->SetMenuLevel();
        } else {
            menu->SetMenuAllWorlds();
        }
        menu->Show();
    }
    DeleteLoopedSounds();
}

void GameCanvas::Return() {
    ew::Time::SetTimeScale(1.0f);
    PlayClick();
    GameManager::GameState = GameManager::OldGameState;
}

void GameCanvas::Quit() {
    ew::Application::Quit();
}

// --- Training ----------------------------------------------------------------------------------

TrainingDisplay* GameCanvas::Training() {
    ew::GameObject* panel = GetTraining();
    return panel ? panel->GetComponent<TrainingDisplay>() : nullptr;
}

void GameCanvas::SetTrainingOff() {
    if (TrainingDisplay* training = Training()) training->TrainingOff();
}

void GameCanvas::SetTraining(int32_t num) {
    if (TrainingDisplay* training = Training()) training->SetTraining(num);
}

void GameCanvas::HideTrainingPanel() {
    SetShown(_training, false);
}

// --- Panels on demand ------------------------------------------------------------------------------

ew::GameObject* GameCanvas::MakePanel(const std::string& prefab, int place, ew::Ref<ew::GameObject>& kept) {
    if (!kept) {
        if (prefab.empty()) return nullptr;
        ew::SceneManager* scenes = Scenes();
        std::string error;
        const ew::GameObject* made = scenes ? scenes->prefabs().Get(prefab, error) : nullptr;
        if (!made) {
            ew::Log::Error("GameCanvas: no panel '", prefab, "': ", error);
            return nullptr;
        }
        // Templates are kept hidden; a panel shows when its owner says so,
        // under its template's name.
        kept = &world()->Instantiate(*made, &transform());
        kept->SetActive(false);
        kept->SetName(made->Name());
    }
    // The place among the canvas's panels decides what draws on top.
    if (auto* canvas = kept->GetComponent<ew::Canvas>()) canvas->sortOrder = place;
    return kept.get();
}

MenuScript* GameCanvas::GetMenu() {
    ew::GameObject* panel = MakePanel(MenuMob, PLACE_MENU, _menuObject);
    if (panel && !_menu) _menu = panel->GetComponent<MenuScript>();
    return _menu.get();
}

LevelEndScript* GameCanvas::GetLevelEnd() {
    ew::GameObject* panel = MakePanel(LevelEndPanelMob, PLACE_LEVEL_END, _levelEndObject);
    if (panel && !_levelEnd) _levelEnd = panel->GetComponent<LevelEndScript>();
    return _levelEnd.get();
}

ew::GameObject* GameCanvas::GetTraining() {
    return MakePanel(TrainingPanelMob, PLACE_TRAINING, _training);
}

ew::GameObject* GameCanvas::GetSettings() {
    return MakePanel(SettingsPanelMob, PLACE_SETTINGS, _settings);
}

ew::GameObject* GameCanvas::GetGallery() {
    return MakePanel(GalleryPanelMob, PLACE_GALLERY, _gallery);
}

ew::GameObject* GameCanvas::GetNewGameConfirm() {
    return MakePanel(NewGameConfirmPanelMob, PLACE_NEW_GAME_CONFIRM, _newGameConfirm);
}

// --- The hero's calls for the display ----------------------------------------------------------------

void GameCanvas::AmuletChangeColor(bool rotateRight, const ew::Color& oldColor) {
    if (LevelDisplay* display = Display()) display->AmuletChangeColor(rotateRight, oldColor);
}

void GameCanvas::AmuletAddOrb(const ew::Color& orbColor) {
    if (LevelDisplay* display = Display()) display->AmuletAddOrb(orbColor);
}

void GameCanvas::FireflyColorVisible(const ew::Color& color, bool changeOrb) {
    if (LevelDisplay* display = Display()) display->FireflyColorVisible(color, changeOrb);
}

void GameCanvas::FireflyColorInvisible() {
    if (LevelDisplay* display = Display()) display->FireflyColorInvisible();
}

void GameCanvas::FireflyHintEnable(int32_t state) {
    if (LevelDisplay* display = Display()) display->FireflyHintEnable(state);
}

void GameCanvas::FireflyHintDisable() {
    if (LevelDisplay* display = Display()) display->FireflyHintDisable();
}

bool GameCanvas::IsAmuletShown() {
    const LevelDisplay* display = Display();
    return display && IsDisplayShown() && display->IsAmuletShown();
}

void GameCanvas::CookiesCountText(const std::string& text) {
    if (LevelDisplay* display = Display()) display->SetLabel(LevelDisplay::Label::CookiesCount, text);
}
