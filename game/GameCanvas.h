#pragma once
// GameCanvas: the game's canvas, the one component that survives every scene
// load and moves the game between films, menus, the hub, maps and levels. It
// owns the interface's root (the loading cover, the level display, the
// panels it makes on demand: pause menu, level end, training, ...), the film
// screen, and the game's sound: numbered effects, voice lines in the
// player's language and one background track at a time, lowered while loud
// effects and dialogs play.
//
//   // made once from assets/prefabs/GameCanvas.prefab (main/GameStart does it)
//   canvas->StartLevel(1, 3);                    // Level-1-3, faded in under the cover
//   CanvasCalls::Restart(true);                  // the hero fell: fade out, reload, fade in
//   CanvasCalls::PlaySound(GameManager::SOUND_KEY_ADD, GameManager::VOLUME_SOUND_KEY_ADD);
//
// Creation: the first canvas sets GameManager::CanvasGame, survives scene
// loads and takes the board's calls through CanvasCalls; a second one
// destroys itself at once. When it goes it gives both up again. The
// settings' volumes are read from the preference store ("Music", "Sound",
// "Voice", 0.5 when unset); the clips come from the folders named below
// (contracts of the sound files): <MusicFolder>/music-N for the MUSIC_
// numbers, <SoundsFolder>/sound-NN for the SOUND_ numbers, and every file of
// the two voice folders, named by its dialog line.
//
// The level flow: a level starts under the loading cover, which fades out
// once the level's hero is there; when the hero's entry step is over (and no
// character claimed the opening) play begins and the display fades in. A
// death fades the cover in and reloads the level; a catch does the same
// after a delay. The finish cell asks for the level-end panel; its buttons
// go to the next level, restart (normally or in hardcore mode) or go back.
// Escape (the "Cancel" control) opens and closes the pause menu, which
// stops game time (time scale 0) and the looping sounds. Before every level
// wakes the canvas reseeds the random generator and clears LevelStarted, so
// a level plays the same from a menu, a restart or the command line.
//
// Until the worlds' levels exist, world 1's first levels are the test
// levels of StandInLevels (in that order); the way back from a level (the
// map button, a next level that does not exist) leads to the hub.
//
// The effect and voice routines (AddSound, RemoveSound, AddVoice) run on a
// RoutineHost of the canvas's object rather than on the canvas, so that a
// track change or a restart, which stop every routine of the canvas, never
// leave an effect's source behind: every effect still ends on time (and
// CheckSound turns false again), and lowered music always comes back.
//
// Bad input: a missing or broken sound file is reported once by the clip
// library and that sound stays silent; a sound number, track or voice name
// without a clip plays nothing (numbers and tracks out of range are logged).
// A level that cannot be loaded is logged and the current scene stays (the
// cover does not come down over nothing); a panel template that does not
// load is logged and that panel is left out; a display, training panel or
// film screen that is missing is skipped.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/CanvasListener.h"
#include "game/UndoRepeat.h"
#include "localization/TextLookup.h"

namespace ew {
class AudioSource;
class CanvasGroup;
class GameObject;
class RoutineHost;
class SceneManager;
}  // namespace ew

class Controller;
class FilmScreen;
class LevelDisplay;
class LevelEndScript;
class MapPanel;
class Localize;
class MenuScript;
class MainMenuScript;
class GalleryScript;
class CreditsScript;
class TrainingDisplay;
class UndoHistory;

class GameCanvas : public ew::Behaviour, public CanvasListener, public ew::AnimationEventTarget {
public:
    // --- The game's named input controls ---
    // The input configuration must define a button or axis of each name; a
    // name it lacks simply never reads as pressed.
    // Buttons: pressed counts only in the frame the button went down.
    static inline const std::string Cancel = "Cancel";      // back out of menus, panels, films
    static inline const std::string CancelJS = "CancelJS";  // the same, except in the main menu
    static inline const std::string GamepadB = "B";         // the same readers as CancelJS
    static inline const std::string GamepadY = "Y";         // hardcore switch on a map, hint head
    static inline const std::string Submit = "Submit";      // the hero's orb action
    static inline const std::string UndoControl = "Undo";   // take back the last move (held: repeats)

    // Axes, read raw: -1, 0 or +1 for keys and pads.
    static inline const std::string Vertical = "Vertical";
    static inline const std::string VerticalJS = "VerticalJS";
    static inline const std::string Horizontal = "Horizontal";

    // Both a button and an axis under one name.
    static inline const std::string ChangeLight = "ChangeLight";  // hardcore switch: pressed with axis > 0
    static inline const std::string Hint = "Hint";                // hint head

    // --- Sound: scene values ---
    ew::Ref<ew::AudioSource> GameSoundBackground;  // plays the background track
    ew::Ref<ew::GameObject> GameSound;             // receives one source per effect
    ew::Ref<ew::GameObject> GameVoice;             // receives one source per voice line
    std::string MusicFolder = "audio/music";
    std::string SoundsFolder = "audio/effects";
    std::string VoicesEnFolder = "audio/voices/en";
    std::string VoicesRuFolder = "audio/voices/ru";

    // --- The interface: scene values ---
    // The dialog panel (a DialogPanelScript on it), hidden until a dialog runs.
    ew::Ref<ew::GameObject> DialogPanel;

    // --- Sound: the clips, filled at creation ---
    std::vector<std::shared_ptr<ew::AudioClip>> Music;   // by MUSIC_ number
    std::vector<std::shared_ptr<ew::AudioClip>> Sounds;  // by SOUND_ number
    std::vector<std::shared_ptr<ew::AudioClip>> Voices_En;
    std::vector<std::shared_ptr<ew::AudioClip>> Voices_Ru;
    // Voice name -> clip, for the current language (ChangeVoices).
    std::map<std::string, std::shared_ptr<ew::AudioClip>> allVoices;
    // The track to play; NextSong(0, ...) plays its first element.
    static inline std::vector<std::shared_ptr<ew::AudioClip>> PlayableMusic;

    static constexpr int32_t SOUND_COUNT = 48;
    static constexpr int32_t MUSIC_COUNT = 5;

    // --- The interface: scene values ---
    ew::Ref<ew::GameObject> LoadingScreen;  // the full-screen cover, with a CanvasGroup
    ew::Ref<Localize> LoadingTip;           // its tip: LOADING_TIP_1, _2, ... in turn
    ew::Ref<ew::GameObject> MainMenu;       // the main menu's root (a MainMenuScript on it)
    ew::Ref<ew::GameObject> Interface;      // the level display (a LevelDisplay on it)
    ew::Ref<ew::GameObject> CreditsPanel;   // the credits (a CreditsScript on it), hidden
    // The four world maps (a MapPanel on each), made on first use from
    // their templates Map1Mob ... Map4Mob when not set in the scene.
    ew::Ref<ew::GameObject> Map1, Map2, Map3, Map4;
    std::string Map1Mob, Map2Mob, Map3Mob, Map4Mob;
    std::vector<ew::Ref<ew::GameObject>> MapNormalMode, MapHardcoreMode;
    std::vector<ew::Ref<ew::GameObject>> MapHardcoreKeyboardUI, MapHardcoreGamepadUI;
    // The panels' templates (prefab names), made into children on demand.
    std::string MenuMob, SettingsPanelMob, NewGameConfirmPanelMob, LevelEndPanelMob, TrainingPanelMob,
        GalleryPanelMob;
    // The film screen (a FilmScreen on it) and the two films.
    ew::Ref<ew::GameObject> Video;
    std::string PrologVideo, EpilogVideo;
    // "Press again to skip", shown over a film once a first press armed the skip.
    ew::Ref<ew::GameObject> FilmSkipHint;
    // The hardcore limits, whole seconds per level, 20 per world.
    std::vector<int> Map1Time, Map2Time, Map3Time, Map4Time;
    // Scenes that play world 1's levels 1, 2, ... while "Level-1-N" does not exist.
    std::vector<std::string> StandInLevels;

    // Where the panels draw among the canvas's children: a higher place draws over a lower.
    static constexpr int PLACE_TRAINING = 3;
    static constexpr int PLACE_NEW_GAME_CONFIRM = 3;
    static constexpr int PLACE_MENU = 4;
    static constexpr int PLACE_LEVEL_END = 4;
    static constexpr int PLACE_MAP = 2;
    static constexpr int PLACE_SETTINGS = 5;
    static constexpr int PLACE_GALLERY = 6;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- Starting levels ---
    // A level button of a world's map: that world's level 1 to 20.
    void StartMap1Level(int32_t level) { StartLevel(1, level); }
    void StartMap2Level(int32_t level) { StartLevel(2, level); }
    void StartMap3Level(int32_t level) { StartLevel(3, level); }
    void StartMap4Level(int32_t level) { StartLevel(4, level); }
    // World `world`, level `level`: its track, StartGame, its scene (the
    // named one, else LevelScene's). False (logged, nothing changed) when the
    // scene does not load.
    bool StartLevel(int32_t world, int32_t level, const std::string& scene = {});
    // The scene of a level: "Level-W-L", or its stand-in test level.
    std::string LevelScene(int32_t world, int32_t level) const;
    // The place a scene plays as: "Level-W-L" is (W, L), a stand-in its
    // world-1 level; false for any other scene.
    bool LevelPlace(const std::string& scene, int32_t& world, int32_t& level) const;
    // Level 20's music, the level number, the fade-in routine.
    void StartGame();
    void NextLevel();
    // Reloads the level without the restart fade (a button in a scene).
    void RestartLevel();
    void StartGameAfterRestart();
    // The hub (the map's return, the pause menu's and level end's map buttons).
    void MapButton();
    // The hub's entry: a new game or Continue from the main menu, and the
    // way back from a level. Loads the scene "AllWorlds" itself (callers do
    // not load it again) and fades the cover out once it is there;
    // AllWorldController then places the raccoon by
    // GameManager::OldActiveWorld (0 from the menu) and the story phase.
    // False (logged, nothing changed) when the hub does not load.
    bool StartAllWorlds();
    // A hub portal: the map of GameManager::ActiveWorld, laid out from the
    // progress record (state MapMenu, normal mode, display hidden).
    void SetMap() override;
    // The map of a world (1 to 4), made from its template on first use.
    MapPanel* GetMap(int32_t world);
    void SetHardMode();
    // The hub's display. On a first game the welcome card waits until the
    // opening's talk is over: it opens with the display that follows the
    // keeper's last opening dialog (the one that moves the story to phase 1),
    // never between the opening's dialogs.
    void SetInterfaceVisibleAllWorlds() override;
    void SetKeysCount();

    // --- The board's calls (CanvasListener) ---
    void Restart(bool restartAfterDeath) override;
    void RestartAfter(float seconds) override;
    void SetLevelEndPanel() override;
    void SetInterfaceVisible() override;
    bool SetDialog(int32_t localizeNum) override;
    void SetTrainingOff() override;
    void SetMenu() override;
    void SetTraining(int32_t num) override;
    int32_t LevelTimeLimit(int32_t world, int32_t level) override;
    void AmuletChangeColor(bool rotateRight, const ew::Color& oldColor) override;
    void AmuletAddOrb(const ew::Color& orbColor) override;
    void FireflyColorVisible(const ew::Color& color, bool changeOrb) override;
    void FireflyColorInvisible() override;
    void FireflyHintEnable(int32_t state) override;
    void FireflyHintDisable() override;
    bool IsAmuletShown() override;
    void CookiesCountText(const std::string& text) override;

    // --- Menus ---
    // Closes the pause menu: time runs again, the state it interrupted resumes.
    void Return();
    void Settings();
    void Gallery(int32_t num);
    void Credits();
    void MainMenuButtonClick();
    void SetMainMenu();
    // The finish cell after an archive page: the gallery on its page, the new picture fading in.
    void GallerySetArchive(int32_t archiveNum, bool buttonsActive) override;
    void GallerySetImage(int32_t num) override;
    // The main menu's new game and continue: into the hub (while there is
    // none, world 1's first level).
    void EnterGame();
    // The main menu and its room, unless a level is already on its way.
    void ShowMainMenu();
    // Whether the settings, gallery, credits or new-game confirmation is up.
    bool IsMenuPanelOpen() const;
    // A panel over the main menu closed: the menu's selection comes back.
    void AfterMenuPanel();
    MainMenuScript* MainMenuComponent() const;
    GalleryScript* GalleryComponent();
    CreditsScript* CreditsComponent() const;
    // --- Films ---
    // The game's start: the opening film full screen (PrologVideo; the
    // display, the main menu and its room hidden, GameState PrologVideo).
    // When it ends, or is skipped with two presses of Cancel, the gamepad's
    // B or the mouse, the film screen goes, the menu's track plays and the
    // game goes on into `then` (say, a level or the hub), or, given none,
    // into the main menu (its room and MainMenu shown, GameState MainMenu).
    // A film that cannot be played (missing, broken: logged) goes on at
    // once, as after its end. Without a call, the canvas makes no film: it
    // starts where the opening's end would leave it (GameState MainMenu, the
    // menu's track unless a level chose its own), and shows nothing itself.
    //   canvas->PlayProlog();                                // film, then the main menu
    //   canvas->PlayProlog([canvas] { canvas->StartAllWorlds(); });
    void PlayProlog(std::function<void()> then = {});
    // Whether a film plays on the film screen now.
    bool IsFilmPlaying() const;
    // The closing film, after the last level of world 3; then the main menu
    // and Credits().
    void Final();
    // Ends the program after this frame where the platform can (the menus' Quit).
    void Quit();

    // --- Panels, made on first use from their templates ---
    MenuScript* GetMenu();
    LevelEndScript* GetLevelEnd();
    ew::GameObject* GetTraining();
    ew::GameObject* GetSettings();
    ew::GameObject* GetGallery();
    ew::GameObject* GetNewGameConfirm();
    // The display, the training panel and the film screen, where they exist.
    LevelDisplay* Display() const;
    TrainingDisplay* Training();
    FilmScreen* Film() const;
    // The hero of the scene (cached; looked up by tag "Player" when gone).
    Controller* FindPlayer();

    // --- Read-outs (tests, the panels) ---
    bool restarting() const { return _restarting; }
    bool skipArmed() const { return _escPressed; }
    bool IsCoverShown() const;
    float CoverAlpha() const;
    float DisplayAlpha() const;
    bool IsDisplayShown() const;
    ew::RoutineHandle gameStartRoutine() const { return _gameStartRoutine; }
    // The level-end panel opens this long after the finish, so the raccoon's
    // cheer and the finish glow are seen first; the result is judged and
    // saved at the finish itself.
    static constexpr float LEVEL_END_PANEL_DELAY = 1.0f;
    bool levelEndPanelPending() const { return IsRunning(_levelEndPanelRoutine); }
    ew::RoutineHandle interfaceRoutine() const { return _interfaceRoutine; }

    // --- Effects ---
    // Lowers the music for the effect's length when muteMusic, then AddSound.
    void PlaySound(int32_t num, float volume, bool muteMusic, bool loop) override;
    void StartAddSound(int32_t num, float volume, bool muteMusic, bool loop) override;
    // The routine of one effect: a new source on GameSound, removed when its
    // clip has played (on real time), or kept in the looped list.
    ew::Routine AddSound(int32_t num, float volume, bool muteMusic, bool loop);
    ew::Routine RemoveSound(ew::Ref<ew::AudioSource> sound, float length, bool muteMusic);
    // Whether a source on GameSound holds the clip of that effect.
    bool CheckSound(int32_t num) override;
    void DeleteLoopedSounds() override;

    // --- Voices ---
    void PlayVoice(const std::string& name, float volume) override;
    ew::Routine AddVoice(std::string name, float volume);
    // Destroys one source of GameVoice, if it has any.
    void DeleteVoices() override;
    // allVoices for GameManager::Language ("ru_RU": the Russian set).
    void ChangeVoices() override;

    // --- Music ---
    void NextSong(int32_t num, float volume);
    void MuteMusic(bool full);
    void NormalizeMusic();
    void MuteAllSoundForDialog() override;
    void NormalizeAllSoundForDialog() override;
    // The settings' music slider: the volume and the playing track with it.
    void SetMusicVolume(float volume);

    // --- Music selection, for the level flow ---
    // The track of a level (world 0 and below: the hub's and menu's).
    static int32_t LevelTrack(int32_t world, int32_t level);
    // A change to another track: chosen, every routine of the canvas stopped,
    // played at 0.4. The same number does not restart the track.
    void SelectTrack(int32_t track);
    // Starting a level from its map, then StartGame's rule for every level 20.
    void SelectLevelTrack(int32_t world, int32_t level);
    // The end of a film: the menu's track at 0.3.
    void PlayMenuTrack();

    // The canvas starts levels and play itself (StandaloneLevelFlow stands aside).
    bool HasLevelFlow() const { return true; }
    bool musicMuted() const { return _misicMuted; }
    float soundVolume() const { return _soundVolume; }

    // --- Languages ---
    // The text of a key in the current language, or an error text naming
    // the key (and the language) when the table lacks it (see TextLookup).
    static std::string getLocalization(const std::string& key) { return TextLookup::Get(key); }
    // The interface's fonts by name: entry 0 the Korean face (Korean texts
    // switch to it), entry 1 the face of the European languages, entries 2
    // and 3 the Chinese and the Japanese faces.
    static constexpr std::size_t FONT_KOREAN = 0;
    static constexpr std::size_t FONT_LATIN = 1;
    static constexpr std::size_t FONT_CHINESE = 2;
    static constexpr std::size_t FONT_JAPANESE = 3;
    std::vector<std::string> Fonts = {"Korean", "Rounded", "CJK", "Japanese"};

    // --- Undo (game/GameCanvasUndo.cpp) ---
    // Takes back the player's last move: the level replayed from its start
    // without it, in place (see UndoHistory). False when there is nothing to
    // take back, outside play, or in hardcore mode.
    bool UndoMove() override;
    bool CanUndoMove() const override;
    UndoHistory* Undo() const { return _undo; }
    // Whether an undo's replay is running: its frames make no sound and
    // take no undo presses.
    bool Resimulating() const;
    // The undo's reload: the flow as a level's start leaves it (the cover
    // kept clear), and after the replay the cover gone.
    void PrepareQuietReload(bool restarted);
    void AfterQuietReload();

    // The routines of the flow (each started on the canvas).
    ew::Routine StartingGame();
    ew::Routine FinishGame();
    ew::Routine GameStart();
    ew::Routine GameStop();
    ew::Routine MainMenuIE();
    ew::Routine InterfaceVisible(bool restarted);
    ew::Routine RestartLevel(float seconds);
    ew::Routine AllWorldsStart();

private:
    struct LoopedSound {
        ew::Ref<ew::AudioSource> source;
        bool muteMusic = false;
    };

    void LoadClips();
    void LoadVoiceSets();
    std::shared_ptr<ew::AudioClip> SoundClip(int32_t num) const;
    ew::AudioSource* NewSource(ew::GameObject* on, const std::shared_ptr<ew::AudioClip>& clip, float volume,
                               bool loop);
    void StartSoundRoutine(ew::Routine routine);
    // One muting effect is over; the music comes back after the last one.
    void ReleaseMuting();

    // The flow's own helpers.
    void CreateFlow();
    void StartFlow();
    void ReadSettings();
    void BeforeSceneWakes(const std::string& scene);
    void HandleFilmInput();
    void HandleMenuInput();
    void PlayClick();
    bool CancelPressed(bool withGamepadB) const;
    void StopFlowRoutine(ew::RoutineHandle& handle);
    bool PlayFilm(const std::string& film);
    void HideFilm();
    // The skip's hint follows the armed skip while a film plays.
    void ShowSkipHint();
    void SetCover(bool shown, float alpha);
    void NextTip();
    void ShowDisplay(bool shown);
    void SetDisplayAlpha(float alpha);
    void HideMaps();
    void HideTrainingPanel();
    ew::GameObject* MakePanel(const std::string& prefab, int place, ew::Ref<ew::GameObject>& kept);
    // The part of a level's opening that its opening dialog (part 0) does
    // while the dialogs are not in the game: once the entry step is over,
    // play begins (see the .cpp).
    ew::Routine LevelOpening();
    ew::SceneManager* Scenes() const;
    void CreateUndo();
    void HandleUndoInput();
    // Shows the level-end panel filled at the finish, once the moment has been seen.
    ew::Routine OpenLevelEndPanel();
    ew::RoutineHandle _levelEndPanelRoutine;

    ew::RoutineHandle _gameStartRoutine, _gameStopRoutine, _interfaceRoutine;
    ew::Ref<MenuScript> _menu;
    ew::Ref<LevelEndScript> _levelEnd;
    ew::Ref<ew::GameObject> _menuObject, _levelEndObject, _training, _settings, _newGameConfirm, _gallery;
    ew::Ref<Controller> Player;
    bool _restarting = false;
    bool _escPressed = false;
    // The opening film was asked for (PlayProlog), and where the game goes after it.
    bool _prologAsked = false;
    std::function<void()> _afterProlog;
    ew::RoutineHandle _filmRoutine;
    int _tips = 0;  // covers shown so far, for the next tip
    // A first game's hub was entered and its welcome card is still to come.
    bool _hubWelcomeDue = false;
    int _wakeListener = 0;
    // The scene's main camera and the main menu's 3D room, kept for the films.
    static inline ew::Ref<ew::GameObject> _camera;
    static inline ew::Ref<ew::GameObject> _room;

    std::vector<LoopedSound> _loopedSounds;
    float _musicVolume = 0.0f;
    float _soundVolume = 1.0f;
    bool _misicMuted = false;
    int _mutingSounds = 0;
    ew::Ref<ew::RoutineHost> _soundRoutines;
    std::uint64_t _clipGeneration = 0;
    bool _duplicate = false;

    // Undo: the history (a system of the world), the held keys' rhythm, and
    // the cover kept clear while a quiet reload fades it.
    UndoHistory* _undo = nullptr;
    UndoRepeat _undoKeys;
    bool _quietCover = false;
};
