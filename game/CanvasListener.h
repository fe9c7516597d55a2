#pragma once
// CanvasListener: everything the board, the hero and the dialog panel ask of
// the canvas (its sounds and voices, the level display's amulet, orb hint and cookie counter, restarts,
// the level-end panel, the world maps and the gallery), as one
// interface. CanvasCalls forwards each request to the installed listener; a
// test installs a recorder to see what a level would have played and shown
// without a canvas, and the canvas installs itself once it has these
// operations. Default implementations ignore every call.

#include <cstdint>
#include <string>

#include "engine/core/Math.h"

class CanvasListener {
public:
    virtual ~CanvasListener() = default;

    virtual void PlaySound(int32_t /*number*/, float /*volume*/, bool /*muteMusic*/, bool /*loop*/) {}
    // Starts the canvas's AddSound routine directly, without PlaySound's
    // lowering of the music. A listener that only records sounds sees it as
    // a PlaySound.
    virtual void StartAddSound(int32_t number, float volume, bool muteMusic, bool loop) {
        PlaySound(number, volume, muteMusic, loop);
    }
    // Whether sound `number` is playing (a source holds its clip), so that
    // the same effect does not stack (looped sounds start only when not).
    virtual bool CheckSound(int32_t /*number*/) { return false; }
    // The level restarts; `afterDeath` when the hero died.
    virtual void Restart(bool /*afterDeath*/) {}
    // A character caught the hero: restart after `seconds` (CanvasCalls::Restart(float)).
    virtual void RestartAfter(float /*seconds*/) {}
    // Opens dialog `number`; true when a dialog panel opened it (and will
    // clear GameManager::FoxTalk when the player closes it).
    virtual bool SetDialog(int32_t /*number*/) { return false; }
    // Shows the level display after an opening.
    virtual void SetInterfaceVisible() {}
    // Shows the hub's display.
    virtual void SetInterfaceVisibleAllWorlds() {}
    // The dialog panel's sound: a line's voice, stopping it, and music and
    // effects lowered for the dialog and restored after it.
    virtual void PlayVoice(const std::string& /*name*/, float /*volume*/) {}
    virtual void DeleteVoices() {}
    virtual void MuteAllSoundForDialog() {}
    virtual void NormalizeAllSoundForDialog() {}
    // The voices follow a change of language.
    virtual void ChangeVoices() {}

    // The level display's amulet and orb hint.
    virtual void AmuletChangeColor(bool /*rotateRight*/, const ew::Color& /*oldColor*/) {}
    virtual void AmuletAddOrb(const ew::Color& /*orbColor*/) {}
    virtual void FireflyColorVisible(const ew::Color& /*color*/, bool /*changeOrb*/) {}
    virtual void FireflyColorInvisible() {}
    virtual void FireflyHintEnable(int32_t /*state*/) {}
    virtual void FireflyHintDisable() {}
    // Whether the level display shows the amulet; the touch handler's colour
    // swipes count only then.
    virtual bool IsAmuletShown() { return false; }

    // The level's end and the hub's portals: the tutorial panel closes, looped
    // sounds stop, the level-end panel opens (it judges a hardcore run and
    // saves the progress), a portal opens the map of GameManager::ActiveWorld.
    virtual void SetTrainingOff() {}
    virtual void DeleteLoopedSounds() {}
    virtual void SetLevelEndPanel() {}
    virtual void SetMap() {}
    // The gallery learns which archive image was just found: its page (0 to
    // 3) with the page's buttons on or off, then the image on that page.
    virtual void GallerySetArchive(int32_t /*archiveNum*/, bool /*buttonsActive*/) {}
    virtual void GallerySetImage(int32_t /*num*/) {}
    // The level display's cookie counter, such as "3/5".
    virtual void CookiesCountText(const std::string& /*text*/) {}

    // The level display's own requests: the menu button opens the pause
    // menu; the hint button opens the training panel's card (1 in the hub, 0
    // in a level); the countdown asks the hardcore time limit of a level of
    // world 1 to 4, in whole seconds (0 when the canvas has none).
    virtual void SetMenu() {}
    virtual void SetTraining(int32_t /*num*/) {}
    virtual int32_t LevelTimeLimit(int32_t /*world*/, int32_t /*level*/) { return 0; }
    // Takes back the player's last move; false when nothing can be taken back.
    virtual bool UndoMove() { return false; }
    virtual bool CanUndoMove() const { return false; }
};
