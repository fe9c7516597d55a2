#pragma once
// DialogPanelScript: the dialog panel of the game's canvas (GameCanvas's
// DialogPanel, assets/prefabs/DialogPanel.prefab). It shows a story dialog
// line by line while the hero waits: the line's text, the speaker's portrait
// (with the line's face, DialogFaces) and name, and the line's voice.
//
//   CanvasCalls::SetDialog(2);      // the canvas: GameState = Dialog, then panel.SetDialog(2)
//
// SetDialog(part) looks the part up where the player is (DialogLines): in a
// level any part may play; in the hub parts 1 to 3 belong to the opening and
// play only before the story has moved on (GamePhase 0 or below), parts 4
// and up play at any phase. A part whose first line is missing, or has no
// text in the current language, does not open: the panel stays hidden, the
// display comes back and play resumes (GameState Game). A part that opens
// lowers the music and effects, fades the panel in over 0.3 s and speaks
// line 1; in the hub part 3 moves the story phase from 0 to 1 and part 4
// from 2 or below to 3, saved at once.
//
// NextButton (the panel's box and its next button; Enter and the pad's A
// press it, it is selected) stops the voice, clicks and shows the next line;
// after the last line it ends the dialog. SkipButton (the skip button, and
// "Cancel", "CancelJS" or the pad's "B" in any frame the panel is shown)
// ends it at once: the voice stops, music and effects come back, and:
//   - the hub's first opening part moves the opening on (GameStart2);
//   - part 2 of level 20 in worlds 2 and 3 finishes the level (SetFinish);
//   - in the hub play resumes with the hub's display (unless the opening
//     moved on);
//   - in a level a talking fox's scene goes on (FoxTalk: GameStart, the
//     display stays hidden); otherwise play resumes with the level display,
//     except after part 1 of level 2-1, where the fox runs on first.
// FoxTalk is cleared in every case but the level's finish.
//
// The portraits: exactly one shows per line, the one "DialogHero" names (0
// raccoon, 1 snail, 2 fox, 3 angler, 4 archive keeper), none for any other
// value. The key hint images (KeyboardButtonF, ...) are left as the scene
// sets them.
//
// Bad input: a later line without a text in the language shows its English
// text (logged once per key), or nothing; a line without a voice clip is
// silent; a missing widget is skipped.

#include <array>
#include <cstdint>
#include <string>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class CanvasGroup;
class GameObject;
class Text;
class UiImage;
}  // namespace ew
class Localize;

class DialogPanelScript : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    static constexpr float FADE_IN_SECONDS = 0.3f;
    // The portraits' atlas, loaded with the panel.
    static inline const std::string PortraitAtlas = "ui/dialog.atlas";

    // --- Scene values ---
    ew::Ref<ew::Text> _dialogText;
    // The speakers' portraits; the prefab names each one's neutral sprite.
    ew::Ref<ew::UiImage> _raccoonImage, _snailImage, _foxImage, _anglerImage, _keeperImage;
    // The speaker's name plate (its Localize shows "SPEAKER_..."); may be none.
    ew::Ref<ew::GameObject> _speakerPlate;
    ew::Ref<Localize> _speakerName;
    // The button Enter and the pad's A press while a dialog runs.
    ew::Ref<ew::GameObject> _nextButton;
    // Key hints: left as the scene sets them.
    ew::Ref<ew::GameObject> KeyboardButtonF, KeyboardButtonEsc, GamepadButtonA, GamepadButtonB;

    // --- The running dialog ---
    std::string _localizeString;  // its key prefix
    int32_t _localizeNum = 1;     // the next line to show
    int32_t _localizePartNum = 0;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Starts part `localizePartNum` where the player is (GameState must be
    // Dialog); true when the panel opened it.
    bool SetDialog(int32_t localizePartNum);
    void NextButton();
    void SkipButton();
    ew::Routine StartDialog();

    // --- Read-outs (tests) ---
    bool running() const { return _running; }
    float alpha() const;
    // The speaker whose portrait shows now, or -1.
    int32_t shownSpeaker() const;
    // The portrait image of a speaker (0 to 4), or nullptr.
    ew::UiImage* Portrait(int32_t speaker) const;

private:
    void ShowLine(int32_t line);
    void ShowPortrait(int32_t speaker, const std::string& key);
    void SetShown(bool shown);
    void SetAlpha(float alpha);
    ew::CanvasGroup* Group() const;
    static void PlayClick();

    ew::RoutineHandle _startRoutine;
    bool _running = false;
    std::array<std::string, 5> _neutralSprites;
};
