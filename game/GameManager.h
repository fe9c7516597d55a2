#pragma once
// GameManager: the values every component of the game shares, and the game's
// sound and music numbers.
//
// It has no instances and no behaviour: every member is a class-wide variable
// that any component reads and writes directly, on the main thread only:
//
//   GameManager::GameState = States::GameStart;
//   if (GameManager::ActiveWorld <= 0) ...        // in the hub
//   if (GameManager::CanvasGame) GameManager::CanvasGame->...;
//
// Every member starts at zero, false or none when the program starts and lives
// until it ends; a scene change touches none of them, which is how the world,
// the level, HardMode, LevelRestarted and IsLoaded reach the next scene. There
// is no reset-all: each owner clears its own members at its own moment (the
// hero clears the move requests and the level's key and page when it is
// created). Nothing here is saved; progress and settings have their own store.
// Do not read these from another static initialiser: the map and the string
// are only guaranteed to be built once main() runs.
//
// The SOUND_ numbers are the contract with the sound assets, and each VOLUME_
// factor (applied to the player's sound volume) belongs to the sound beside it.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/CamState.h"
#include "game/States.h"

class GameCanvas;

class GameManager {
public:
    GameManager() = delete;

    // --- Where the player is ---
    // World 1 to 4; 0 (or below) in the hub, where many components behave differently.
    static inline int32_t ActiveWorld = 0;
    // Level 1 to 20 within the world.
    static inline int32_t ActiveLevel = 0;
    // The world the player returns from; picks where the hero appears in the hub.
    static inline int32_t OldActiveWorld = 0;
    // The music track chosen for the current place (a MUSIC_ number).
    static inline int32_t MusicWorld = 0;

    // --- What the game is doing ---
    static inline States GameState = States::MainMenu;
    // Where the pause menu or the tutorial panel returns to.
    static inline States OldGameState = States::MainMenu;
    // The scene-persistent canvas; absent when a level scene runs on its own.
    static inline ew::Ref<GameCanvas> CanvasGame;
    // A game was started or continued, so a later second canvas destroys itself.
    static inline bool IsLoaded = false;
    // The hero's entry step into the level has ended; the foxes wait for it.
    static inline bool LevelStarted = false;
    // This level scene was loaded by a restart; openings are skipped.
    static inline bool LevelRestarted = false;
    // Request to close the exit grid.
    static inline bool ExitGridClose = false;
    // The level is played in hardcore (timed) mode.
    static inline bool HardMode = false;
    // A fox is speaking; in a dialog the camera then stops following the hero.
    static inline bool FoxTalk = false;
    static inline CamState camState = CamState::Forward;

    // --- Level counters ---
    static inline int32_t CookiesLevelCount = 0;
    static inline int32_t CookiesLevelTaked = 0;
    static inline bool KeyLevelTaked = false;
    static inline bool ArchiveLevelTaked = false;
    // Keys collected over all worlds.
    static inline int32_t AllKeysCount = 0;

    // --- Requests from the on-screen controls, consumed by the hero ---
    // A direction button is held; MobileMoveH is -1 left / +1 right, MobileMoveV
    // +1 forward / -1 backward, 0 for none.
    static inline bool MobileMoving = false;
    static inline int32_t MobileMoveH = 0;
    static inline int32_t MobileMoveV = 0;
    // A board tap waits at MobileTouchPos (pixels, z = 0); both are cleared when read.
    static inline bool MobileTouch = false;
    static inline ew::Vector3 MobileTouchPos{0.0f, 0.0f, 0.0f};
    // The current touch began on an on-screen control, so it is not a board tap.
    static inline bool MobileButton = false;
    // Camera turn requests; they stay set until the hero can carry them out.
    static inline bool RotateLeft = false;
    static inline bool RotateRight = false;
    // Change the lantern's colour; MobileChangeLightLeft picks the left-hand order.
    static inline bool ChangeLight = false;
    static inline bool MobileChangeLightLeft = false;
    // Take, drop or exchange an orb.
    static inline bool Use = false;
    // The confirm control was used and must be released before it counts again.
    static inline bool IsSubmit = false;
    // A direction input is held; menu navigation waits for its release.
    static inline bool MenuMoving = false;

    // --- Settings (kept in the preference store by the canvas and the settings panel) ---
    static inline float MusicVolume = 0.0f;  // 0 to 1
    static inline float TrackVolume = 0.0f;  // the playing track's own factor
    static inline float SoundVolume = 0.0f;  // 0 to 1
    static inline float VoiceVolume = 0.0f;  // 0 to 1
    static inline int32_t ScreenWidth = 0;   // render size of the films
    static inline int32_t ScreenHeight = 0;
    // Written by the settings panel; the game never reads them back from here.
    static inline bool FullScreen = false;
    static inline bool PostProcessing = false;
    static inline bool Shadows = false;

    // --- Localisation ---
    // Text key -> language code (such as "en_US") -> text; filled once at start.
    static inline std::map<std::string, std::map<std::string, std::string>> LocalizeText;
    // The code of the current language.
    static inline std::string Language;

    // --- Sound effect numbers and their volume factors ---
    static constexpr int32_t SOUND_BUTTON_CLICK = 0;
    static constexpr int32_t SOUND_FOX_LAUGH = 1;
    static constexpr int32_t SOUND_DOOR_OPENS = 2;
    static constexpr int32_t SOUND_DOOR_CLOSES = 3;
    static constexpr int32_t SOUND_SWITCH_COLOR = 4;
    static constexpr int32_t SOUND_FIREFLY_ADD = 5;
    static constexpr int32_t SOUND_COOKIE_ADD = 6;
    static constexpr int32_t SOUND_SNAIL_GO = 7;
    static constexpr int32_t SOUND_GATE = 8;
    static constexpr int32_t SOUND_FIREFLY_DROP = 9;
    static constexpr int32_t SOUND_RACCOON_SLIDING = 10;
    static constexpr int32_t SOUND_WOOD_BREAKS = 11;
    static constexpr int32_t SOUND_KEY_ADD = 12;
    static constexpr int32_t SOUND_RACCOON_DIE = 13;
    static constexpr int32_t SOUND_LEVEL_FINAL = 14;
    static constexpr int32_t SOUND_2COLORS_CUBE = 15;
    static constexpr int32_t SOUND_MECH_ROTATE_CUBE = 16;
    static constexpr int32_t SOUND_TELEPORT = 17;
    static constexpr int32_t SOUND_TRAP_DOOR = 18;
    static constexpr int32_t SOUND_CAM_TURN_LEFT = 19;
    static constexpr int32_t SOUND_CAM_TURN_RIGHT = 20;
    // Wood steps 4 to 6 were added after the snow steps, hence the gap.
    static constexpr int32_t SOUND_STEP_WOOD1 = 21;
    static constexpr int32_t SOUND_STEP_WOOD2 = 22;
    static constexpr int32_t SOUND_STEP_WOOD3 = 23;
    static constexpr int32_t SOUND_STEP_SNOW1 = 24;
    static constexpr int32_t SOUND_STEP_SNOW2 = 25;
    static constexpr int32_t SOUND_STEP_SNOW3 = 26;
    static constexpr int32_t SOUND_STEP_SNOW4 = 27;
    static constexpr int32_t SOUND_STEP_SNOW5 = 28;
    static constexpr int32_t SOUND_STEP_SNOW6 = 29;
    static constexpr int32_t SOUND_STEP_WOOD4 = 30;
    static constexpr int32_t SOUND_STEP_WOOD5 = 31;
    static constexpr int32_t SOUND_STEP_WOOD6 = 32;
    static constexpr int32_t SOUND_STEP_STONE1 = 33;
    static constexpr int32_t SOUND_STEP_STONE2 = 34;
    static constexpr int32_t SOUND_STEP_STONE3 = 35;
    static constexpr int32_t SOUND_STEP_STONE4 = 36;
    static constexpr int32_t SOUND_STEP_STONE5 = 37;
    static constexpr int32_t SOUND_STEP_STONE6 = 38;
    static constexpr int32_t SOUND_STEP_METAL1 = 39;
    static constexpr int32_t SOUND_STEP_METAL2 = 40;
    static constexpr int32_t SOUND_STEP_METAL3 = 41;
    static constexpr int32_t SOUND_STEP_METAL4 = 42;
    static constexpr int32_t SOUND_STEP_METAL5 = 43;
    static constexpr int32_t SOUND_STEP_METAL6 = 44;
    static constexpr int32_t SOUND_ANGLER_SHOT = 45;
    static constexpr int32_t SOUND_ANGLER_MOVE = 46;
    static constexpr int32_t SOUND_SNAIL_FLYING = 47;

    static constexpr float VOLUME_SOUND_BUTTON_CLICK = 1.5f;
    static constexpr float VOLUME_SOUND_FOX_LAUGH = 0.2f;
    static constexpr float VOLUME_SOUND_DOOR_OPENS = 0.1f;
    static constexpr float VOLUME_SOUND_DOOR_CLOSES = 0.1f;
    static constexpr float VOLUME_SOUND_SWITCH_COLOR = 0.1f;
    static constexpr float VOLUME_SOUND_FIREFLY_ADD = 0.15f;
    static constexpr float VOLUME_SOUND_COOKIE_ADD = 0.5f;
    static constexpr float VOLUME_SOUND_SNAIL_GO = 0.04f;
    static constexpr float VOLUME_SOUND_GATE = 0.05f;
    static constexpr float VOLUME_SOUND_FIREFLY_DROP = 0.2f;
    static constexpr float VOLUME_SOUND_RACCOON_SLIDING = 0.2f;
    static constexpr float VOLUME_SOUND_WOOD_BREAKS = 0.1f;
    static constexpr float VOLUME_SOUND_KEY_ADD = 0.5f;
    static constexpr float VOLUME_SOUND_RACCOON_DIE = 0.3f;
    static constexpr float VOLUME_SOUND_LEVEL_FINAL = 0.2f;
    static constexpr float VOLUME_SOUND_2COLORS_CUBE = 0.1f;
    static constexpr float VOLUME_SOUND_MECH_ROTATE_CUBE = 0.4f;
    static constexpr float VOLUME_SOUND_TELEPORT = 0.2f;
    static constexpr float VOLUME_SOUND_TRAP_DOOR = 0.1f;
    static constexpr float VOLUME_SOUND_CAM_TURN = 0.08f;  // both turn sounds
    static constexpr float VOLUME_SOUND_STEP_WOOD = 0.04f;
    static constexpr float VOLUME_SOUND_STEP_SNOW = 0.02f;
    static constexpr float VOLUME_SOUND_STEP_STONE = 0.02f;
    static constexpr float VOLUME_SOUND_STEP_METAL = 0.02f;
    static constexpr float VOLUME_SOUND_ANGLER_SHOT = 0.5f;
    static constexpr float VOLUME_SOUND_ANGLER_MOVE = 0.1f;
    static constexpr float VOLUME_SOUND_SNAIL_FLYING = 0.02f;

    // The six step sounds of each surface; a step picks one of them at random.
    // Heroes and characters share them (see StepSoundsFor in StepSurface.h).
    static constexpr std::array<int32_t, 6> STEP_SOUNDS_WOOD = {SOUND_STEP_WOOD1, SOUND_STEP_WOOD2,
                                                                SOUND_STEP_WOOD3, SOUND_STEP_WOOD4,
                                                                SOUND_STEP_WOOD5, SOUND_STEP_WOOD6};
    static constexpr std::array<int32_t, 6> STEP_SOUNDS_SNOW = {SOUND_STEP_SNOW1, SOUND_STEP_SNOW2,
                                                                SOUND_STEP_SNOW3, SOUND_STEP_SNOW4,
                                                                SOUND_STEP_SNOW5, SOUND_STEP_SNOW6};
    static constexpr std::array<int32_t, 6> STEP_SOUNDS_STONE = {SOUND_STEP_STONE1, SOUND_STEP_STONE2,
                                                                 SOUND_STEP_STONE3, SOUND_STEP_STONE4,
                                                                 SOUND_STEP_STONE5, SOUND_STEP_STONE6};
    static constexpr std::array<int32_t, 6> STEP_SOUNDS_METAL = {SOUND_STEP_METAL1, SOUND_STEP_METAL2,
                                                                 SOUND_STEP_METAL3, SOUND_STEP_METAL4,
                                                                 SOUND_STEP_METAL5, SOUND_STEP_METAL6};

    // --- Music track numbers ---
    static constexpr int32_t MUSIC_MENU = 0;
    static constexpr int32_t MUSIC_WORLD_1 = 1;
    static constexpr int32_t MUSIC_WORLD_2 = 2;
    static constexpr int32_t MUSIC_WORLD_3 = 3;
    static constexpr int32_t MUSIC_BOSS = 4;  // every level 20
};
