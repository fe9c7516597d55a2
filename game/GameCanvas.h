#pragma once
// GameCanvas: the game's canvas, the one component that survives every scene
// load and moves the game between films, menus, the hub, maps and levels. It
// owns the game's sound: numbered effects, voice lines in the player's
// language and one background track at a time, lowered while loud effects
// and dialogs play.
//
//   // made once from assets/prefabs/GameCanvas.prefab (main/GameStart does it)
//   CanvasCalls::PlaySound(GameManager::SOUND_KEY_ADD, GameManager::VOLUME_SOUND_KEY_ADD);
//   GameManager::CanvasGame->PlayVoice("DIALOG_1_3_2", 1.0f);
//   GameManager::CanvasGame->SelectLevelTrack(2, 14);     // the music of level 2-14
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
// The effect and voice routines (AddSound, RemoveSound, AddVoice) run on a
// RoutineHost of the canvas's object rather than on the canvas, so that a
// track change or a restart, which stop every routine of the canvas, never
// leave an effect's source behind: every effect still ends on time (and
// CheckSound turns false again), and lowered music always comes back.
//
// The level flow (films, menus, level start and end, restarts) arrives later
// on this class; HasLevelFlow() says so meanwhile, and StandaloneLevelFlow
// starts levels in its stead.
//
// Bad input: a missing or broken sound file is reported once by the clip
// library and that sound stays silent; a sound number, track or voice name
// without a clip plays nothing (numbers and tracks out of range are logged).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/CanvasListener.h"
#include "localization/TextLookup.h"

namespace ew {
class AudioSource;
class GameObject;
class RoutineHost;
}  // namespace ew

class GameCanvas : public ew::Behaviour, public CanvasListener {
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

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- Dialogs ---
    // GameState becomes Dialog and the panel starts part `localizeNum` where
    // the player is; true when it opened (false, and play resumed, when the
    // part has no lines here). Without a panel nothing changes (logged once).
    bool SetDialog(int32_t localizeNum) override;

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

    bool HasLevelFlow() const { return false; }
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

    std::vector<LoopedSound> _loopedSounds;
    float _musicVolume = 0.0f;
    float _soundVolume = 1.0f;
    bool _misicMuted = false;
    int _mutingSounds = 0;
    ew::Ref<ew::RoutineHost> _soundRoutines;
    std::uint64_t _clipGeneration = 0;
    bool _duplicate = false;
};
