/*
 * Runs the game's sound and music, opens dialogs and acts as the listener behind CanvasCalls.
 * Awake lets one canvas win, loads the clips and sets up flow and undo; Start picks the voice
 * language and starts the flow; Update takes in late voice files and hands input to the current
 * state. An effect or voice gets its own AudioSource, which a routine destroys when the clip's
 * length has passed. Music uses a single source fed from PlayableMusic. Its lowering shares one
 * flag and one saved volume between effects and dialogs, while _mutingSounds counts the effects
 * that hold it down.
 */
#include "game/GameCanvas.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineHost.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/UndoHistory.h"
#include "localization/Localize.h"
#include "ui/DialogPanelScript.h"

namespace {

// What an effect or a voice waits, on real time, before its removal starts.
constexpr float kSettleSeconds = 0.1f;

// Builds a clip key without an extension, padding the number with zeros to at least `digits`
// places: with the stem "sound-", number 7 and two digits the result ends in "/sound-07". Longer
// numbers are not cut, so music with one digit would still give "music-12".
std::string Numbered(const std::string& folder, const char* stem, int number, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", digits, number);
    return folder + "/" + stem + text;
}

}  // namespace

// The string is the key each member is known by, so renaming a member changes nothing outside as
// long as its string stays the same.
void GameCanvas::DescribeFields(ew::FieldTable& f) {
    f.Add("GameSoundBackground", GameSoundBackground);
    f.Add("GameSound", GameSound);
    f.Add("GameVoice", GameVoice);
    f.Add("MusicFolder", MusicFolder);
    f.Add("SoundsFolder", SoundsFolder);
    f.Add("VoicesEnFolder", VoicesEnFolder);
    f.Add("VoicesRuFolder", VoicesRuFolder);
    f.Add("Fonts", Fonts);
    f.Add("LoadingScreen", LoadingScreen);
    f.Add("LoadingTip", LoadingTip);
    f.Add("MainMenu", MainMenu);
    f.Add("Interface", Interface);
    f.Add("DialogPanel", DialogPanel);
    f.Add("CreditsPanel", CreditsPanel);
    f.Add("Map1", Map1);
    f.Add("Map2", Map2);
    f.Add("Map3", Map3);
    f.Add("Map4", Map4);
    f.Add("Map1Mob", Map1Mob);
    f.Add("Map2Mob", Map2Mob);
    f.Add("Map3Mob", Map3Mob);
    f.Add("Map4Mob", Map4Mob);
    f.Add("MapNormalMode", MapNormalMode);
    f.Add("MapHardcoreMode", MapHardcoreMode);
    f.Add("MapHardcoreKeyboardUI", MapHardcoreKeyboardUI);
    f.Add("MapHardcoreGamepadUI", MapHardcoreGamepadUI);
    f.Add("MenuMob", MenuMob);
    f.Add("SettingsPanelMob", SettingsPanelMob);
    f.Add("NewGameConfirmPanelMob", NewGameConfirmPanelMob);
    f.Add("LevelEndPanelMob", LevelEndPanelMob);
    f.Add("TrainingPanelMob", TrainingPanelMob);
    f.Add("GalleryPanelMob", GalleryPanelMob);
    f.Add("Video", Video);
    f.Add("PrologVideo", PrologVideo);
    f.Add("EpilogVideo", EpilogVideo);
    f.Add("FilmSkipHint", FilmSkipHint);
    f.Add("Map1Time", Map1Time);
    f.Add("Map2Time", Map2Time);
    f.Add("Map3Time", Map3Time);
    f.Add("Map4Time", Map4Time);
    f.Add("StandInLevels", StandInLevels);
}

// The order matters: the test for an earlier canvas comes before anything shared is touched, so a
// second canvas never replaces the installed listener or the saved volumes in GameManager.
void GameCanvas::Awake() {
    if (GameManager::CanvasGame && GameManager::CanvasGame.get() != this) {
        // A canvas from earlier runs the game; this one goes at once.
        _duplicate = true;
        world()->Destroy(gameObject());
        return;
    }
    GameManager::CanvasGame = this;
    GameManager::MusicWorld = GameManager::MUSIC_MENU;
    if (auto* scenes = world()->FindSystem<ew::SceneManager>()) scenes->DontDestroyOnLoad(gameObject());
    CanvasCalls::Install(this);

    GameManager::MusicVolume = ew::Prefs().GetFloat("Music", 0.5f);
    GameManager::SoundVolume = ew::Prefs().GetFloat("Sound", 0.5f);
    GameManager::VoiceVolume = ew::Prefs().GetFloat("Voice", 0.5f);

    // Sound routines run on this host and not on the canvas itself, so the StopAllRoutines in
    // SelectTrack does not cut off the removal of effects that are still playing.
    ew::RoutineHost* host = gameObject().GetComponent<ew::RoutineHost>();
    _soundRoutines = host ? host : &gameObject().AddComponent<ew::RoutineHost>();
    LoadClips();
    CreateFlow();
    CreateUndo();
}

void GameCanvas::Start() {
    if (_duplicate) return;
    ChangeVoices();
    StartFlow();
}

void GameCanvas::Update() {
    if (_duplicate) return;
    // Late files (the browser's music and voices) have come: the voice sets
    // grow by what arrived. Music and effect clips keep their handles.
    const std::uint64_t generation = ew::AudioClipLibrary::Shared().generation();
    // The voice sets are rebuilt only when the library's generation differs from the last one
    // seen. allVoices must be refreshed after them, since PlayVoice looks only there.
    if (generation != _clipGeneration) {
        _clipGeneration = generation;
        LoadVoiceSets();
        ChangeVoices();
    }
    // The films take only their skip; every other state its own keys.
    const States state = GameManager::GameState;
    if (state == States::PrologVideo || state == States::EpilogVideo) {
        HandleFilmInput();
    } else {
        HandleMenuInput();
        HandleUndoInput();
    }
}

// Undoes what Awake and the flow registered elsewhere. The listener is a raw pointer, so leaving
// it installed would let later calls reach a destroyed canvas. Both global pointers are cleared
// only if they still name this canvas, so another listener installed meanwhile stays in place.
void GameCanvas::OnDestroy() {
    if (_duplicate) return;
    if (ew::SceneManager* scenes = Scenes(); scenes && _wakeListener) scenes->RemoveBeforeWake(_wakeListener);
    _wakeListener = 0;
    if (ew::RoutineHost* host = _soundRoutines.get()) host->StopAllRoutines();
    if (_undo) _undo->SetCanvas(nullptr), _undo->Clear();
    _undo = nullptr;
    if (CanvasCalls::Installed() == this) CanvasCalls::Install(nullptr);
    if (GameManager::CanvasGame.get() == this) GameManager::CanvasGame.Reset();
}

// --- Clips ------------------------------------------------------------------

void GameCanvas::LoadClips() {
    // Clips are pushed in number order, so a clip's index in Music or Sounds is the number callers
    // pass. Skipping one would shift every later sound.
    auto& clips = ew::AudioClipLibrary::Shared();
    Music.clear();
    for (int32_t i = 0; i < MUSIC_COUNT; ++i)
        Music.push_back(clips.Get(Numbered(MusicFolder, "music-", i, 1), ew::ClipLoad::Stream));
    // Effects are decoded whole, each the first time it plays (a few hundred
    // microseconds), so that the game's start does not wait for all 48.
    Sounds.clear();
    for (int32_t i = 0; i < SOUND_COUNT; ++i)
        Sounds.push_back(clips.Get(Numbered(SoundsFolder, "sound-", i, 2), ew::ClipLoad::Decode, false));
    LoadVoiceSets();
    // Recorded last, so the first Update reloads the voices only if the library has changed since
    // this load.
    _clipGeneration = clips.generation();
}

// Replaces both sets from a fresh folder listing. allVoices keeps its own shared pointers and does
// not change until ChangeVoices runs.
void GameCanvas::LoadVoiceSets() {
    auto& clips = ew::AudioClipLibrary::Shared();
    // Voice lines are many and each plays rarely: read when first played,
    // then decoded as they play.
    const auto load = [&](const std::string& folder) {
        std::vector<std::shared_ptr<ew::AudioClip>> set;
        for (const std::string& key : clips.ListFolder(folder))
            set.push_back(clips.Get(key, ew::ClipLoad::Stream, false));
        return set;
    };
    Voices_En = load(VoicesEnFolder);
    Voices_Ru = load(VoicesRuFolder);
}

std::shared_ptr<ew::AudioClip> GameCanvas::SoundClip(int32_t num) const {
    // Valid numbers run from 0 to Sounds.size() - 1. Callers must be ready for null, which
    // NewSource and CheckSound both handle.
    if (num < 0 || num >= static_cast<int32_t>(Sounds.size())) {
        ew::Log::Error("GameCanvas: there is no sound number ", num);
        return nullptr;
    }
    return Sounds[static_cast<std::size_t>(num)];
}

ew::AudioSource* GameCanvas::NewSource(ew::GameObject* on, const std::shared_ptr<ew::AudioClip>& clip,
                                       float volume, bool loop) {
    // Returns null when there is nothing to play on or with, so callers check the result before
    // using it. A source is added per call, which lets several effects overlap on one object.
    if (!on || !clip) return nullptr;
    ew::AudioClipLibrary::Shared().Ensure(*clip);
    // A sound whose file is missing or broken (reported once) is left out.
    if (!clip->available() && !clip->pending()) return nullptr;
    auto& source = on->AddComponent<ew::AudioSource>();
    source.clip = clip;
    source.volume = volume;
    source.loop = loop;
    source.Play();
    return &source;
}

void GameCanvas::StartSoundRoutine(ew::Routine routine) {
    // An undo's replayed frames are silent.
    if (Resimulating()) return;
    if (ew::RoutineHost* host = _soundRoutines.get()) host->StartRoutine(std::move(routine));
}

// --- Effects ------------------------------------------------------------------

void GameCanvas::PlaySound(int32_t num, float volume, bool muteMusic, bool loop) {
    // The music drops at once, before the routine starts. AddSound then counts this effect, and
    // the last counted effect to end brings the music back.
    if (muteMusic && !Resimulating()) MuteMusic(false);
    StartSoundRoutine(AddSound(num, volume, muteMusic, loop));
}

void GameCanvas::StartAddSound(int32_t num, float volume, bool muteMusic, bool loop) {
    StartSoundRoutine(AddSound(num, volume, muteMusic, loop));
}

ew::Routine GameCanvas::AddSound(int32_t num, float volume, bool muteMusic, bool loop) {
    // Counted before the source is made, so the failure path below can give the count back and
    // restore music that PlaySound has already lowered. Otherwise a missing clip would leave the
    // music quiet.
    if (muteMusic) ++_mutingSounds;
    // The doubling makes the default setting neutral: an effect at 0.6 with SoundVolume 0.5 and
    // _soundVolume 1 plays at 0.6 * 0.5 * 2 = 0.6. While a dialog has _soundVolume at 0.5 it
    // starts at 0.3.
    ew::AudioSource* source = NewSource(GameSound.get(), SoundClip(num),
                                        _soundVolume * volume * GameManager::SoundVolume * 2.0f, loop);
    if (!source) {
        if (muteMusic) ReleaseMuting();
        co_return;
    }
    // Held by Ref because the source can be destroyed during the wait. The length is read now,
    // while the pointer is known to be good.
    const ew::Ref<ew::AudioSource> sound(source);
    const float length = source->clipLength();
    // Kept at once, so a DeleteLoopedSounds in the next 0.1 s finds it too.
    if (loop) _loopedSounds.push_back({sound, muteMusic});
    co_await ew::WaitRealtime{kSettleSeconds};
    // Looped sounds get no removal routine; they last until DeleteLoopedSounds.
    if (!loop) StartSoundRoutine(RemoveSound(sound, length, muteMusic));
}

ew::Routine GameCanvas::RemoveSound(ew::Ref<ew::AudioSource> sound, float length, bool muteMusic) {
    // Real time, so effects end on time while the game is paused.
    float x = kSettleSeconds;
    // x starts at the 0.1 s the caller has already waited, so a 1.5 s clip waits about 1.4 s more.
    // A clip of 0.1 s or less is removed without another frame.
    while (x < length) {
        // The source went away early, for example through DeleteVoices. The muting count still has
        // to be released here, or the music would never come back up.
        if (!sound) {
            if (muteMusic) ReleaseMuting();
            co_return;
        }
        co_await ew::WaitFrame{};
        x += ew::Time::unscaledDeltaTime();
    }
    if (muteMusic) ReleaseMuting();
    if (ew::AudioSource* source = sound.get()) world()->Destroy(*source);
}

// Compares clip handles, which works because SoundClip returns the same shared pointer that
// AddSound gave to the source. A source counts until it is destroyed, whether or not it is still
// audible.
bool GameCanvas::CheckSound(int32_t num) {
    const std::shared_ptr<ew::AudioClip> clip = SoundClip(num);
    ew::GameObject* on = GameSound.get();
    if (!clip || !on) return false;
    for (const ew::AudioSource* source : on->GetComponents<ew::AudioSource>()) {
        if (source->clip == clip) return true;
    }
    return false;
}

void GameCanvas::DeleteLoopedSounds() {
    std::vector<LoopedSound> looped;
    // The list is emptied before the work begins. A muting loop gives its count back even if its
    // source is already gone, and exactly once, because its entry no longer exists.
    looped.swap(_loopedSounds);
    for (const LoopedSound& sound : looped) {
        if (ew::AudioSource* source = sound.source.get()) world()->Destroy(*source);
        if (sound.muteMusic) ReleaseMuting();
    }
}

void GameCanvas::ReleaseMuting() {
    // With two muting effects, the first to end takes the count from 2 to 1 and the music stays
    // low; the second reaches 0 and restores it. The test for more than zero keeps the count from
    // going negative.
    if (_mutingSounds > 0 && --_mutingSounds == 0) NormalizeMusic();
}

// --- Voices -------------------------------------------------------------------

void GameCanvas::PlayVoice(const std::string& name, float volume) {
    // A name without a clip is ignored silently, so dialog lines need no recording.
    if (allVoices.count(name)) StartSoundRoutine(AddVoice(name, volume));
}

// The name is taken by value: a routine can outlive the caller's string, and a reference kept
// across a wait could dangle.
ew::Routine GameCanvas::AddVoice(std::string name, float volume) {
    const auto found = allVoices.find(name);
    if (found == allVoices.end()) co_return;
    ew::AudioSource* source =
        NewSource(GameVoice.get(), found->second, volume * GameManager::VoiceVolume, false);
    if (!source) co_return;
    const ew::Ref<ew::AudioSource> voice(source);
    const float length = source->clipLength();
    co_await ew::WaitRealtime{kSettleSeconds};
    // If DeleteVoices removed the source during the settling wait, nothing is left to clean up.
    // Voices never lower the music through the count, hence the false.
    if (voice) StartSoundRoutine(RemoveSound(voice, length, false));
}

void GameCanvas::DeleteVoices() {
    ew::GameObject* on = GameVoice.get();
    if (!on) return;
    if (ew::AudioSource* source = on->GetComponent<ew::AudioSource>()) world()->Destroy(*source);
}

void GameCanvas::ChangeVoices() {
    // Any language other than "ru_RU" uses the English set. Entries are overwritten by clip name
    // and never erased, so a line missing from the new set keeps the clip it had.
    const auto& set = GameManager::Language == "ru_RU" ? Voices_Ru : Voices_En;
    for (const std::shared_ptr<ew::AudioClip>& clip : set)
        allVoices[clip->name()] = clip;
}

// --- Music --------------------------------------------------------------------

void GameCanvas::NextSong(int32_t num, float volume) {
    ew::AudioSource* background = GameSoundBackground.get();
    // The number indexes PlayableMusic, not Music. Callers fill that list first, usually with one
    // track, and then pass 0.
    if (num < 0 || num >= static_cast<int32_t>(PlayableMusic.size()) || !background) {
        ew::Log::Error("GameCanvas: no track ", num,
                       background ? " in the playable music" : " (no music source)");
        return;
    }
    background->clip = PlayableMusic[static_cast<std::size_t>(num)];
    // The track's own volume is remembered apart from the player's setting, so SetMusicVolume can
    // recompute the product while the track plays.
    GameManager::TrackVolume = volume;
    background->volume = GameManager::MusicVolume * volume;
    background->Play();
}

void GameCanvas::MuteMusic(bool full) {
    ew::AudioSource* background = GameSoundBackground.get();
    // A second mute must not save again: with music at 0.3 the first saves 0.3 and plays at 0.1,
    // and saving 0.1 next would make that the restored volume.
    if (_misicMuted || !background) return;
    _misicMuted = true;
    _musicVolume = background->volume;
    background->volume = full ? 0.0f : _musicVolume / 3.0f;
}

void GameCanvas::NormalizeMusic() {
    ew::AudioSource* background = GameSoundBackground.get();
    if (!_misicMuted || !background) return;
    _misicMuted = false;
    background->volume = _musicVolume;
}

void GameCanvas::MuteAllSoundForDialog() {
    ew::AudioSource* background = GameSoundBackground.get();
    if (_misicMuted || !background) return;
    _misicMuted = true;
    _musicVolume = background->volume;
    // Only effects started from now on are halved, because AddSound reads this factor when it
    // creates the source.
    _soundVolume = 0.5f;
    background->volume = _musicVolume / 5.0f;
}

void GameCanvas::NormalizeAllSoundForDialog() {
    // Effects come back to full even when a muting effect that ended during
    // the dialog has restored the music (and cleared the shared flag) already.
    _soundVolume = 1.0f;
    ew::AudioSource* background = GameSoundBackground.get();
    if (!_misicMuted || !background) return;
    _misicMuted = false;
    background->volume = _musicVolume;
}

// --- Dialogs --------------------------------------------------------------------

bool GameCanvas::SetDialog(int32_t localizeNum) {
    ew::GameObject* panelObject = DialogPanel.get();
    DialogPanelScript* panel = panelObject ? panelObject->GetComponent<DialogPanelScript>() : nullptr;
    if (!panel) {
        // Static, so the error is logged once per run of the program, however many dialogs are
        // asked for.
        static bool warned = false;
        if (!warned) ew::Log::Error("GameCanvas: no dialog panel; dialog ", localizeNum, " does not open");
        warned = true;
        return false;
    }
    GameManager::GameState = States::Dialog;
    return panel->SetDialog(localizeNum);
}

// For example, a new setting of 0.8 on a track started at 0.4 gives 0.32.
void GameCanvas::SetMusicVolume(float volume) {
    GameManager::MusicVolume = volume;
    if (ew::AudioSource* background = GameSoundBackground.get())
        background->volume = volume * GameManager::TrackVolume;
}

// --- Music selection ------------------------------------------------------------

int32_t GameCanvas::LevelTrack(int32_t world, int32_t level) {
    if (world <= 0) return GameManager::MUSIC_MENU;
    // In worlds 1 to 3 the world's number is also its track number, except at level 20.
    if (world <= 3) return level == 20 ? GameManager::MUSIC_BOSS : world;
    // The fourth world borrows the other worlds' tracks, level by level.
    static constexpr int32_t kWorld4[17] = {2, 2, 2, 2, 3, 3, 3, 1, 1, 1, 1, 2, 2, 1, 3, 3, 4};
    // The table starts at level 4: level 8 reads index 4 and gives track 3, level 11 reads index 7
    // and gives track 1. Levels 1 to 3 fall through to MUSIC_WORLD_1.
    if (world == 4 && level >= 4 && level <= 20) return kWorld4[level - 4];
    return GameManager::MUSIC_WORLD_1;
}

void GameCanvas::SelectTrack(int32_t track) {
    if (track < 0 || track >= static_cast<int32_t>(Music.size())) {
        ew::Log::Error("GameCanvas: there is no track ", track);
        return;
    }
    // Asking for the track already chosen does nothing, so the music runs on between levels that
    // share it.
    if (track == GameManager::MusicWorld) return;
    GameManager::MusicWorld = track;
    PlayableMusic.clear();
    PlayableMusic.push_back(Music[static_cast<std::size_t>(track)]);
    StopAllRoutines();
    NextSong(0, 0.4f);
}

void GameCanvas::SelectLevelTrack(int32_t world, int32_t level) {
    SelectTrack(LevelTrack(world, level));
    // Makes level 20 end on the boss track in world 4 too, where the table names another. In
    // worlds 1 to 3 it is already chosen, and this call returns early.
    if (level == 20) SelectTrack(GameManager::MUSIC_BOSS);
}

void GameCanvas::PlayMenuTrack() {
    // Goes round SelectTrack, which would return early while MusicWorld still holds the MUSIC_MENU
    // set in Awake. The track therefore starts anew on each call.
    if (Music.empty()) return;
    PlayableMusic.assign(1, Music[GameManager::MUSIC_MENU]);
    NextSong(0, 0.3f);
}
