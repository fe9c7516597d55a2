// The canvas's sound through the real frame loop: effects and their removal
// on real time, the music lowered by effects and dialogs, looped effects,
// voices in two languages, the music selection, and the board's sounds that
// ask whether they are already playing. The clips are stand-ins written by
// the test (tests/support/StandInSounds.h).
#include "game/GameCanvas.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "tests/support/Harness.h"
#include "tests/support/StandInSounds.h"

namespace {

namespace fs = std::filesystem;
using GM = GameManager;

// Each test starts with clip files on disk and no canvas. MakeCanvas then builds the harness and
// the canvas, the test asks for sounds through CanvasCalls or the canvas itself, and Seconds lets
// frames pass. Results are read from the AudioSource components on the canvas's sound objects and
// from the background music's volume.
class CanvasSound : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("ew-canvas-sound-" + std::to_string(::getpid()));
        ew::test::StandInSounds::Write(root_.string(), {{GM::SOUND_LEVEL_FINAL, 1.0f},
                                                        {GM::SOUND_KEY_ADD, 0.4f},
                                                        {GM::SOUND_SNAIL_FLYING, 0.3f},
                                                        {GM::SOUND_TRAP_DOOR, 0.2f},
                                                        {GM::SOUND_FIREFLY_ADD, 0.5f}});
        ew::test::StandInSounds::WriteVoice(root_.string(), "en", "DIALOG_0_1", 0.5f);
        ew::test::StandInSounds::WriteVoice(root_.string(), "en", "DIALOG_0_2", 0.5f);
        ew::test::StandInSounds::WriteVoice(root_.string(), "ru", "DIALOG_0_1", 0.7f);
        ew::test::StandInSounds::WriteVoice(root_.string(), "ru", "DIALOG_0_3", 0.7f);
        // The canvas reference, the language and the music number are static and outlive a test. A
        // canvas left over here would count as the first one.
        GM::CanvasGame.Reset();
        GM::Language = "en_US";
        GM::MusicWorld = 0;
        GameCanvas::PlayableMusic.clear();
    }
    void TearDown() override {
        // The harness goes first, so its world and canvas are gone before the clips and files they
        // use. The clip library is shared by the whole process and the clip keys repeat from test
        // to test, so it is emptied too.
        h_.reset();
        ew::AudioClipLibrary::Shared().Clear();
        GM::Language.clear();
        GameCanvas::PlayableMusic.clear();
        fs::remove_all(root_);
    }

    // A harness with the canvas made from its prefab, finding the stand-ins.
    GameCanvas& MakeCanvas() {
        h_ = std::make_unique<ew::test::Harness>(RegisterGameComponents);
        // The stand-in sounds, then the game's own sources (its text table).
        ew::AssetPaths::SetRoots({root_.string(), EW_SOURCE_DIR "/assets"});
        canvas_ = Instantiate();
        EXPECT_NE(canvas_, nullptr);
        h_->Step();
        return *canvas_;
    }
    // Kept apart from MakeCanvas so that a test can put a second canvas into the same world. A
    // prefab that cannot be had fails the test with the loader's message and gives nullptr.
    GameCanvas* Instantiate() {
        std::string error;
        const ew::GameObject* prefab = h_->prefabs().Get("GameCanvas", error);
        EXPECT_NE(prefab, nullptr) << error;
        return prefab ? h_->world().Instantiate(*prefab).GetComponent<GameCanvas>() : nullptr;
    }
    // An effect or voice is a source component of its own on the given object and is removed when
    // it ends, so this count is the number still sounding.
    int SourcesOf(ew::GameObject* on) {
        return static_cast<int>(on->GetComponents<ew::AudioSource>().size());
    }
    float Music() { return canvas_->GameSoundBackground->volume; }
    // Rounds to whole frames at 60 a second: 0.45 s is 27 frames. Plain truncation could lose a
    // frame when the product falls just under a whole number.
    void Seconds(float s) { h_->Step(static_cast<int>(std::lround(s * 60.0f))); }

    fs::path root_;
    std::unique_ptr<ew::test::Harness> h_;
    // Not owned: the harness's world holds the canvas, so this is set only by MakeCanvas and must
    // not be used once the harness is reset.
    GameCanvas* canvas_ = nullptr;
};

TEST_F(CanvasSound, TheFirstCanvasTakesTheCallsAndASecondOneGoes) {
    GameCanvas& canvas = MakeCanvas();
    EXPECT_EQ(GM::CanvasGame.get(), &canvas);
    EXPECT_EQ(CanvasCalls::Installed(), &canvas);
    EXPECT_TRUE(h_->scenes().IsPersistent(canvas.gameObject()));
    // The volumes expected in the later tests build on these three halves.
    EXPECT_FLOAT_EQ(GM::MusicVolume, 0.5f);
    EXPECT_FLOAT_EQ(GM::SoundVolume, 0.5f);
    EXPECT_FLOAT_EQ(GM::VoiceVolume, 0.5f);
    ASSERT_EQ(canvas.Sounds.size(), 48u);
    EXPECT_EQ(canvas.Sounds[12]->name(), "sound-12");
    EXPECT_EQ(canvas.Sounds[12]->key(), "audio/effects/sound-12");
    EXPECT_EQ(canvas.Music[3]->name(), "music-3");

    GameCanvas* second = Instantiate();
    h_->Step();
    EXPECT_EQ(GM::CanvasGame.get(), &canvas);
    EXPECT_EQ(h_->world().FindObjectsOfType<GameCanvas>().size(), 1u) << "the second canvas destroyed itself";
    (void)second;

    // Destroying the canvas must also clear both static ways to it, or a later sound request would
    // reach a dead object.
    h_->world().Destroy(canvas.gameObject());
    h_->Step();
    EXPECT_FALSE(GM::CanvasGame);
    EXPECT_EQ(CanvasCalls::Installed(), nullptr);
}

TEST_F(CanvasSound, AMutingEffectLowersTheMusicToAThirdUntilTheLastOneEnds) {
    GameCanvas& canvas = MakeCanvas();
    canvas.PlayMenuTrack();
    // The player's music volume times the menu track's own: 0.15. A muting effect brings it to
    // 0.05, a dialog to 0.03.
    const float full = 0.5f * 0.3f;
    EXPECT_FLOAT_EQ(Music(), full);
    CanvasCalls::PlaySound(GM::SOUND_LEVEL_FINAL, GM::VOLUME_SOUND_LEVEL_FINAL, true);  // 1.0 s
    EXPECT_FLOAT_EQ(Music(), full / 3);
    Seconds(0.2f);
    CanvasCalls::PlaySound(GM::SOUND_KEY_ADD, GM::VOLUME_SOUND_KEY_ADD, true);  // 0.4 s
    EXPECT_FLOAT_EQ(Music(), full / 3) << "not lowered further";
    // The second effect began at 0.2 s and ended at 0.6 s, while the first runs to 1.0 s. Music
    // restored by whichever effect ends first would already be back at 0.15 here.
    Seconds(0.5f);  // 0.7 s: the second has ended, the first plays on
    EXPECT_EQ(SourcesOf(canvas.GameSound.get()), 1);
    EXPECT_FLOAT_EQ(Music(), full / 3) << "not restored early";
    Seconds(0.4f);  // 1.1 s
    EXPECT_EQ(SourcesOf(canvas.GameSound.get()), 0);
    EXPECT_FLOAT_EQ(Music(), full);
    EXPECT_FALSE(canvas.musicMuted());

    // A dialog lowers the music to a fifth and new effects to half.
    canvas.MuteAllSoundForDialog();
    EXPECT_FLOAT_EQ(Music(), full / 5);
    CanvasCalls::PlaySound(GM::SOUND_FIREFLY_ADD, GM::VOLUME_SOUND_FIREFLY_ADD);
    h_->Step();
    ASSERT_EQ(SourcesOf(canvas.GameSound.get()), 1);
    // Dialog factor 0.5, the effect's 0.15, the player's 0.5, then doubled: 0.075. Outside a
    // dialog the first factor is 1 and the result 0.15.
    EXPECT_FLOAT_EQ(canvas.GameSound->GetComponent<ew::AudioSource>()->volume, 0.5f * 0.15f * 0.5f * 2);
    canvas.NormalizeAllSoundForDialog();
    EXPECT_FLOAT_EQ(Music(), full);
    EXPECT_FLOAT_EQ(canvas.soundVolume(), 1.0f);
}

TEST_F(CanvasSound, EffectsStartedWhilePausedEndOnRealTime) {
    GameCanvas& canvas = MakeCanvas();
    ew::Time::SetTimeScale(0.0f);
    CanvasCalls::PlaySound(GM::SOUND_FIREFLY_ADD, GM::VOLUME_SOUND_FIREFLY_ADD);  // 0.5 s
    h_->Step();
    ew::AudioSource* source = canvas.GameSound->GetComponent<ew::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume, 1.0f * 0.15f * 0.5f * 2);
    EXPECT_TRUE(source->isPlaying());
    // With the step above, 28 frames or about 0.47 s have passed, just short of the clip's 0.5 s.
    // The next six frames take it to about 0.57 s.
    Seconds(0.45f);
    EXPECT_EQ(SourcesOf(canvas.GameSound.get()), 1);
    Seconds(0.1f);
    EXPECT_EQ(SourcesOf(canvas.GameSound.get()), 0) << "removed after its length though the game is paused";
    // No fixed step ran, so the game's clock cannot be what ended the effect.
    EXPECT_EQ(h_->world().clock().fixedStepCount, 0);
    ew::Time::SetTimeScale(1.0f);
}

TEST_F(CanvasSound, ALoopingEffectLivesAcrossSceneLoadsUntilDeleteLoopedSounds) {
    GameCanvas& canvas = MakeCanvas();
    CanvasCalls::PlaySound(GM::SOUND_SNAIL_FLYING, GM::VOLUME_SOUND_SNAIL_FLYING, false, true);  // 0.3 s
    // More than three lengths of the 0.3 s clip, so a source that did not loop would be gone by
    // now.
    Seconds(1.0f);
    ASSERT_TRUE(h_->scenes().LoadSceneTextAsync("Level-1-2", "object Floor\n"));
    h_->Step();
    EXPECT_TRUE(h_->scenes().IsLoaded("Level-1-2"));
    ew::AudioSource* loop = canvas.GameSound->GetComponent<ew::AudioSource>();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(canvas.CheckSound(GM::SOUND_SNAIL_FLYING));
    CanvasCalls::DeleteLoopedSounds();
    h_->Step();
    EXPECT_EQ(SourcesOf(canvas.GameSound.get()), 0);
    EXPECT_FALSE(canvas.CheckSound(GM::SOUND_SNAIL_FLYING));

    // One deleted within the first 0.1 s of its life goes too.
    CanvasCalls::PlaySound(GM::SOUND_SNAIL_FLYING, GM::VOLUME_SOUND_SNAIL_FLYING, false, true);
    // One frame is about 0.017 s, well inside that first 0.1 s. The second of waiting below shows
    // that the loop does not survive or come back later.
    h_->Step();
    CanvasCalls::DeleteLoopedSounds();
    Seconds(1.0f);
    EXPECT_EQ(SourcesOf(canvas.GameSound.get()), 0);
}

TEST_F(CanvasSound, VoicesFollowTheLanguageAndANameWithoutAClipPlaysNothing) {
    GameCanvas& canvas = MakeCanvas();
    const auto voice = [&](const char* name) {
        const auto found = canvas.allVoices.find(name);
        // The folder that holds the clip names its language, so a key ending in en/DIALOG_0_1
        // gives "en".
        return found == canvas.allVoices.end()
                   ? std::string("none")
                   : fs::path(found->second->key()).parent_path().filename().string();
    };
    // Only the two English lines: DIALOG_0_3 exists in Russian alone and stays out while the
    // language is en_US.
    EXPECT_EQ(canvas.allVoices.size(), 2u);
    EXPECT_EQ(voice("DIALOG_0_1"), "en");
    EXPECT_EQ(voice("DIALOG_0_3"), "none");

    canvas.PlayVoice("DIALOG_9_9", 1.0f);
    h_->Step();
    EXPECT_EQ(SourcesOf(canvas.GameVoice.get()), 0);
    canvas.PlayVoice("DIALOG_0_1", 1.0f);
    h_->Step();
    ASSERT_EQ(SourcesOf(canvas.GameVoice.get()), 1);
    EXPECT_FLOAT_EQ(canvas.GameVoice->GetComponent<ew::AudioSource>()->volume, 0.5f);
    Seconds(0.5f);
    EXPECT_EQ(SourcesOf(canvas.GameVoice.get()), 0) << "removed after its 0.5 s";
    canvas.PlayVoice("DIALOG_0_2", 1.0f);
    h_->Step();
    canvas.DeleteVoices();
    h_->Step();
    EXPECT_EQ(SourcesOf(canvas.GameVoice.get()), 0);

    // Russian replaces its namesakes and adds its own; the English-only line stays.
    GM::Language = "ru_RU";
    CanvasCalls::ChangeVoices();
    EXPECT_EQ(voice("DIALOG_0_1"), "ru");
    EXPECT_EQ(voice("DIALOG_0_2"), "en");
    EXPECT_EQ(voice("DIALOG_0_3"), "ru");
    // The fixture writes no German voices, so English clips take their names back from the Russian
    // ones. DIALOG_0_3 has no English clip to replace it and stays Russian, since a change
    // overwrites entries but removes none.
    GM::Language = "de_DE";
    CanvasCalls::ChangeVoices();
    EXPECT_EQ(voice("DIALOG_0_1"), "en");
    EXPECT_EQ(voice("DIALOG_0_3"), "ru");
}

TEST_F(CanvasSound, TheSameTrackGoesOnAndAChangeStopsTheCanvasRoutinesButNotItsSounds) {
    GameCanvas& canvas = MakeCanvas();
    canvas.SelectTrack(GM::MUSIC_WORLD_1);
    EXPECT_EQ(GM::MusicWorld, 1);
    ew::AudioSource& music = *canvas.GameSoundBackground;
    EXPECT_EQ(music.clip, canvas.Music[1]);
    EXPECT_FLOAT_EQ(music.volume, 0.5f * 0.4f);
    EXPECT_FLOAT_EQ(GM::TrackVolume, 0.4f);
    Seconds(0.5f);
    canvas.SelectTrack(GM::MUSIC_WORLD_1);
    h_->Step();
    // 31 frames have passed, about 0.52 s. A restarted track would stand near 0.02 s.
    EXPECT_GT(music.time(), 0.5f) << "the same number does not restart the track";
    Seconds(2.0f);
    EXPECT_TRUE(music.isPlaying()) << "the track loops";

    // A routine of the canvas itself (a fade of the level flow) ends with a
    // track change; the effects playing then still end on time.
    int ticks = 0;
    // The counter is a parameter, not a capture: the lambda object dies at the end of this
    // statement, while a coroutine keeps its parameters in its own frame. A capture would dangle
    // at the first resume.
    canvas.StartRoutine([](int& n) -> ew::Routine {
        for (;;) {
            ++n;
            co_await ew::WaitFrame{};
        }
    }(ticks));
    CanvasCalls::PlaySound(GM::SOUND_LEVEL_FINAL, GM::VOLUME_SOUND_LEVEL_FINAL, true);
    CanvasCalls::PlaySound(GM::SOUND_TRAP_DOOR, GM::VOLUME_SOUND_TRAP_DOOR);
    Seconds(0.05f);
    canvas.SelectLevelTrack(2, 20);
    EXPECT_EQ(GM::MusicWorld, GM::MUSIC_BOSS);
    EXPECT_EQ(music.clip, canvas.Music[4]);
    h_->Step();
    EXPECT_LT(music.time(), 0.05f);
    // Read a frame after the change, so the check is that the count no longer grows.
    const int stoppedAt = ticks;
    Seconds(1.2f);
    EXPECT_EQ(ticks, stoppedAt);
    // The effects were started before the track change and must still be timed to their end. Were
    // their timing stopped along with the canvas's routines, the sources would stay and the music
    // would remain lowered.
    EXPECT_EQ(SourcesOf(canvas.GameSound.get()), 0);
    EXPECT_FALSE(canvas.CheckSound(GM::SOUND_TRAP_DOOR));
    EXPECT_FALSE(canvas.musicMuted()) << "the lowered music came back";
}

// LevelTrack is static and needs no canvas, hence no fixture. Level 20 gives track 4 in worlds 1,
// 3 and 4, while in world 4 the other tracks vary from level to level.
TEST(CanvasMusicSelection, EachLevelHasItsTrack) {
    const struct {
        int world, level, track;
    } cases[] = {{0, 0, 0},  {1, 5, 1},  {2, 19, 2}, {3, 1, 3},  {1, 20, 4}, {3, 20, 4},
                 {4, 1, 1},  {4, 3, 1},  {4, 4, 2},  {4, 8, 3},  {4, 11, 1}, {4, 15, 2},
                 {4, 17, 1}, {4, 18, 3}, {4, 20, 4}, {4, 21, 1}, {5, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(GameCanvas::LevelTrack(c.world, c.level), c.track) << c.world << "-" << c.level;
}

TEST_F(CanvasSound, PitsInStepPlayTheirDoorsOnceAndAgainOnceItHasEnded) {
    GameCanvas& canvas = MakeCanvas();
    ASSERT_TRUE(h_->LoadText("place PitCell @p1 0 0 0\nplace PitCell @p2 1 0 0\nplace PitCell @p3 3 0 0\n"));
    // Counts by clip, so another effect on the same object would not be taken for a door.
    const auto doors = [&] {
        int n = 0;
        for (const ew::AudioSource* s : canvas.GameSound->GetComponents<ew::AudioSource>())
            n += s->clip == canvas.Sounds[GM::SOUND_TRAP_DOOR];
        return n;
    };
    // The doors start at about 2.0 s and sound until 2.2 s, so this looks while the clip still
    // plays. Three requests in step must leave one source.
    Seconds(2.05f);  // the three open together
    EXPECT_EQ(doors(), 1);
    Seconds(0.3f);  // its 0.2 s are over
    EXPECT_EQ(doors(), 0);
    // 4.35 s in all. The shutting begins at about 4.3 s and its sound lasts until 4.5 s.
    Seconds(2.0f);  // 2 s open, 0.3 s of swing: they shut together
    EXPECT_EQ(doors(), 1);
}

TEST_F(CanvasSound, AMissingSoundIsReportedOnceByNameAndLeftOut) {
    fs::remove(root_ / "audio/effects/sound-06.wav");
    // Capturing starts before the canvas is made, so an error logged during its creation would be
    // counted too.
    ew::LogCapture log;
    GameCanvas& canvas = MakeCanvas();
    EXPECT_EQ(log.Count(ew::LogLevel::Error), 0) << "effects are read when they first play";
    CanvasCalls::AddSound(GM::SOUND_COOKIE_ADD, GM::VOLUME_SOUND_COOKIE_ADD);
    ASSERT_EQ(log.Count(ew::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(ew::LogLevel::Error, "audio/effects/sound-06.ogg"));
    CanvasCalls::PlaySound(GM::SOUND_COOKIE_ADD, GM::VOLUME_SOUND_COOKIE_ADD);
    h_->Step();
    EXPECT_EQ(SourcesOf(canvas.GameSound.get()), 0);
    EXPECT_FALSE(canvas.CheckSound(GM::SOUND_COOKIE_ADD));
    // Still one: neither the failed play nor the check after it reports the sound again.
    EXPECT_EQ(log.Count(ew::LogLevel::Error), 1);
    canvas.PlayMenuTrack();
    CanvasCalls::PlaySound(GM::SOUND_COOKIE_ADD, GM::VOLUME_SOUND_COOKIE_ADD, true);
    // No source was added whose end could restore the music, so the failed request itself must not
    // leave it lowered.
    EXPECT_FALSE(canvas.musicMuted()) << "a muting effect that cannot play gives the music back";
}

}  // namespace
