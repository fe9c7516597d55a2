#pragma once
// CanvasCalls: the one door through which game components reach the canvas.
// A level scene run on its own has no canvas, and then every call here does
// nothing, so callers never test GameManager::CanvasGame themselves:
//
//   CanvasCalls::PlaySound(GameManager::SOUND_FIREFLY_ADD, GameManager::VOLUME_SOUND_FIREFLY_ADD);
//   if (CanvasCalls::Present()) ...      // the canvas (or a test's listener) is there
//
// The calls go to the installed CanvasListener, when one is installed: the
// canvas itself, or a test's recorder standing in for it. Install(nullptr)
// removes it; a listener must be removed before it is destroyed
// (CanvasCalls::Scoped does both for tests).

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "game/CanvasListener.h"

class CanvasCalls {
public:
    CanvasCalls() = delete;

    // Levels of the orb action button's picture (FireflyHintEnable).
    static constexpr int32_t HINT_ADD = 0;
    static constexpr int32_t HINT_DROP = 1;
    static constexpr int32_t HINT_CHANGE = 2;

    static void Install(CanvasListener* listener) { listener_ = listener; }
    static CanvasListener* Installed() { return listener_; }
    // A canvas takes the calls: the real one, or a test's stand-in.
    static bool Present();

    static void PlaySound(int32_t number, float volume, bool muteMusic = false, bool loop = false);
    // The canvas's AddSound routine, started directly (the pick-ups, the snails).
    static void AddSound(int32_t number, float volume, bool muteMusic = false, bool loop = false);
    // Whether that sound is playing now; false without a canvas.
    static bool CheckSound(int32_t number);
    static void Restart(bool afterDeath);
    // A character caught the hero: the level restarts after `seconds`
    // (always 1.5); takes a float so that Restart(true) stays the other one.
    static void Restart(float seconds);
    // Opens dialog `number` of the level (the fox battle: 1 at the start, 2
    // at the catch). False when no dialog opened (no canvas, or a canvas
    // without the dialog panel yet): then nobody will close it either.
    static bool SetDialog(int32_t number);
    // Shows the level display after an opening.
    static void SetInterfaceVisible();
    // Shows the hub's display (a dialog in the hub is over).
    static void SetInterfaceVisibleAllWorlds();
    // The dialog panel's sound: a line's voice clip (named by its text key;
    // a name without a clip plays nothing), the playing voice stopped, and
    // music and effects lowered while a dialog runs and restored after it.
    static void PlayVoice(const std::string& name, float volume);
    static void DeleteVoices();
    static void MuteAllSoundForDialog();
    static void NormalizeAllSoundForDialog();
    // The voices follow a change of language.
    static void ChangeVoices();
    static void AmuletChangeColor(bool rotateRight, const ew::Color& oldColor);
    static void AmuletAddOrb(const ew::Color& orbColor);
    static void FireflyColorVisible(const ew::Color& color, bool changeOrb);
    static void FireflyColorInvisible();
    static void FireflyHintEnable(int32_t state);
    static void FireflyHintDisable();
    // False without a listener: a level on its own has no display, so no amulet.
    static bool IsAmuletShown();
    static void SetTrainingOff();
    static void DeleteLoopedSounds();
    static void SetLevelEndPanel();
    static void SetMap();
    static void GallerySetArchive(int32_t archiveNum, bool buttonsActive);
    static void GallerySetImage(int32_t num);
    static void CookiesCountText(const std::string& text);
    // The display's menu button: the pause menu.
    static void SetMenu();
    // The display's hint button: GetTraining().SetTraining(num).
    static void SetTraining(int32_t num);
    // The hardcore limit of a level (Map1Time ... Map4Time), whole seconds;
    // 0 without a canvas.
    static int32_t LevelTimeLimit(int32_t world, int32_t level);
    // The player's last move taken back (the canvas's undo); false without a
    // canvas, in hardcore mode, or with nothing to take back.
    static bool UndoMove();
    static bool CanUndoMove();

    // Installs a listener for its own lifetime.
    class Scoped {
    public:
        explicit Scoped(CanvasListener& listener) : previous_(listener_) { Install(&listener); }
        ~Scoped() { Install(previous_); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        CanvasListener* previous_;
    };

private:
    static inline CanvasListener* listener_ = nullptr;
};
