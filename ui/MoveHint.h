#pragma once
// MoveHint: the display's "what next?" button. A press (or the NextMove key:
// G on a keyboard, a pad's right stick) asks the solver for the next move of
// a shortest way to the finish from the level as it stands (HintSearch), and
// shows it (the search runs a slice per frame, so no frame waits for it):
//   - a walk: a glowing ring with an arrow on the cell the walk ends on,
//     pointing the way to go (HintMarker prefab), bobbing until the raccoon
//     sets off;
//   - a colour change: the amulet pulses; the firefly action: the firefly
//     button pulses;
//   - no way to the finish any more: a short note saying so, with restart
//     and undo (when a move can be taken back);
//   - a level whose snails move on their own clock: a note that the hint
//     cannot see ahead there (it never guesses a move).
// Each hint given is counted in the progress record (HintCounts), nowhere
// shown. The button is hidden in hardcore mode and in the hub. A press while
// the raccoon is still moving waits until everything has settled.
//
//   object MoveHint                 (in the level display's layout)
//       component MoveHint
//           Button @moveHintButton
//           Note @moveHintNote
//           NoteText @moveHintText
//           ...
//
// Bad input: any part missing from the layout is skipped (no marker prefab:
// the walk is shown by nothing but the log); without a canvas restart does
// nothing.

#include <memory>
#include <string>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "solver/HintSearch.h"

namespace ew {
class GameObject;
}
class Localize;

class MoveHint : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    // The notes that explain themselves close after this many seconds; the
    // dead-end note stays until the player acts.
    static constexpr float NoteSeconds = 6.0f;
    // The pulse of a button: its scale swings this much, this fast (Hz).
    static constexpr float PulseAmount = 0.12f;
    static constexpr float PulseRate = 1.6f;

    // --- Scene values ---
    ew::Ref<ew::GameObject> Button;  // hidden in hardcore mode and in the hub
    ew::Ref<ew::GameObject> Note;
    ew::Ref<Localize> NoteText;
    ew::Ref<ew::GameObject> RestartButton, UndoButton;
    ew::Ref<ew::GameObject> Amulet, FireflyButton;
    // The training card's button above: where it is hidden (a level without
    // a card) the button moves up into its place.
    ew::Ref<ew::GameObject> ButtonAbove;
    float ButtonTopY = -128.0f, ButtonBelowY = -232.0f;
    std::string MarkerPrefab = "HintMarker";

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Update() override;
    void OnDisable() override;

    // The button's calls.
    void Ask();
    void RestartLevel();
    void UndoLast();

    // --- Read-outs for tests ---
    bool waiting() const { return _waiting; }
    const HintAnswer& last() const { return _last; }
    bool showing() const { return _showing; }
    ew::GameObject* marker() const { return _marker.get(); }
    bool noteShown() const;

private:
    void Answer();
    void Show(const HintAnswer& answer);
    void ShowNote(const std::string& key, bool offerRestart);
    void Clear();
    void Pulse(float t);
    void PlaceButton();
    static bool Available();

    HintAnswer _last;
    std::shared_ptr<HintSearch> _search;  // a hint being worked out, a slice a frame
    bool _waiting = false;
    bool _showing = false;
    float _shownFor = 0.0f;
    bool _noteStays = false;
    ew::Ref<ew::GameObject> _marker;
    ew::Ref<ew::GameObject> _pulsing;
};
