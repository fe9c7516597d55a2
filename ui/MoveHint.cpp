/*
 * Works out a hint for the next move over several frames and shows it as a note, a pulsing button
 * or a marker in the room. Ask() merely sets _waiting; Update() then calls Answer(), which starts
 * the search once the level is settled, advances it in slices and passes the result to Show().
 * While _showing is set, Pulse() animates the hint. Clear() ends either phase, and Update() calls
 * it when the hero acts, play stops or hints become unavailable. _waiting without a _search means
 * the level has not settled yet.
 */
#include "ui/MoveHint.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Redraw.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/States.h"
#include "hero/Controller.h"
#include "hero/OrbState.h"
#include "localization/Localize.h"
#include "progress/HintCounts.h"
#include "solver/LiveLevel.h"

namespace {

// Update() calls this each frame, so SetActive is reached only when the state really changes.
void SetShown(const ew::Ref<ew::GameObject>& object, bool shown) {
    if (ew::GameObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

void SetScale(ew::GameObject* object, float s) {
    if (object) object->transform().SetLocalScale(ew::Vector3(s, s, s));
}

// A move has begun: the hint was for the state before it.
bool HeroActing(ew::World& world) {
    // Without a hero this is false, so a missing hero does not cancel a hint.
    const Controller* hero = LiveLevel::Hero(world);
    return hero && (hero->moving() || hero->isChangeLight() || hero->fireflyState() != OrbState::None ||
                    hero->_sliding || hero->_isTeleporting);
}

}  // namespace

void MoveHint::DescribeFields(ew::FieldTable& f) {
    f.Add("Button", Button);
    f.Add("Note", Note);
    f.Add("NoteText", NoteText);
    f.Add("RestartButton", RestartButton);
    f.Add("UndoButton", UndoButton);
    f.Add("Amulet", Amulet);
    f.Add("FireflyButton", FireflyButton);
    f.Add("MarkerPrefab", MarkerPrefab);
    f.Add("ButtonAbove", ButtonAbove);
    f.Add("ButtonTopY", ButtonTopY);
    f.Add("ButtonBelowY", ButtonBelowY);
}

void MoveHint::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("Ask", [this] { Ask(); });
    t.Add("RestartLevel", [this] { RestartLevel(); });
    t.Add("UndoLast", [this] { UndoLast(); });
}

bool MoveHint::Available() {
    return !GameManager::HardMode && GameManager::ActiveWorld > 0;
}

void MoveHint::PlaceButton() {
    ew::GameObject* button = Button.get();
    auto* rect = button ? button->GetComponent<ew::RectTransform>() : nullptr;
    if (!rect) return;
    const ew::GameObject* above = ButtonAbove.get();
    const float y = above && above->activeSelf() ? ButtonBelowY : ButtonTopY;
    // The exact comparison works because the value was assigned from these same two fields. It
    // keeps a button already in place from asking for a redraw each frame.
    if (rect->anchoredPosition.y == y) return;
    rect->anchoredPosition.y = y;
    ew::Redraw::Request();
}

bool MoveHint::noteShown() const {
    const ew::GameObject* note = Note.get();
    return note && note->activeSelf();
}

void MoveHint::Update() {
    const bool available = Available();
    SetShown(Button, available);
    PlaceButton();
    if (!available) {
        if (_showing || _waiting) Clear();
        return;
    }
    if (GameManager::GameState == States::Game && ew::Input::GetButtonDown("NextMove")) Ask();
    ew::World* w = world();
    if (!w) return;
    if (_waiting) {
        // The player moved on while the hint was worked out: it is stale.
        if (_search && (HeroActing(*w) || GameManager::GameState != States::Game)) {
            Clear();
            return;
        }
        // A running search does not ask for Settled again, because the test above already drops it
        // when the hero acts.
        if (GameManager::GameState == States::Game && (_search || LiveLevel::Settled(*w))) Answer();
    }
    if (!_showing) return;

    // Only notes without buttons run out after NoteSeconds. A marker, a pulsing button or a
    // dead-end note stays until the hero acts or play stops.
    _shownFor += ew::Time::deltaTime();
    // The hint belongs to the state it was given for: the next move ends it.
    if (HeroActing(*w) || GameManager::GameState != States::Game ||
        (noteShown() && !_noteStays && _shownFor > NoteSeconds)) {
        Clear();
        return;
    }
    Pulse(_shownFor);
}

// The marker is made as an object of its own in the world, so it has to be destroyed here or it
// would stay behind.
void MoveHint::OnDisable() {
    Clear();
}

void MoveHint::Ask() {
    if (!Available()) return;
    // Asking again drops a running search or a shown hint and starts afresh.
    Clear();
    _waiting = true;
}

void MoveHint::Answer() {
    if (!_search) {
        _search = std::make_shared<HintSearch>(*world());
        // The search can find the level unsettled even after Update()'s own test. It is then
        // thrown away with _waiting still set, so the next frame tries again.
        if (_search->answer().kind == HintKind::NotSettled) {
            _search.reset();
            return;  // still waiting
        }
    }
    // One slice of work a frame keeps a long search from stalling the game; until Step() reports
    // the end, _search carries the progress over.
    if (!_search->Step(HintSearch::kSlice)) return;
    // Copied before the search is released, since Pulse() goes on reading heroY from it.
    _last = _search->answer();
    _search.reset();
    _waiting = false;
    // Only answers that tell the player something count as hints used. The level number becomes an
    // index from zero, so level 7 is counted at 6.
    if (_last.kind == HintKind::Move || _last.kind == HintKind::DeadEnd)
        HintCounts::Add(GameManager::ActiveWorld, GameManager::ActiveLevel - 1);
    Show(_last);
}

void MoveHint::Show(const HintAnswer& a) {
    _showing = true;
    _shownFor = 0.0f;
    switch (a.kind) {
        case HintKind::Move:
            break;
        case HintKind::DeadEnd:
            ShowNote("NEXTMOVE_DEAD_END", true);
            return;
        case HintKind::Unpredictable:
            ShowNote("NEXTMOVE_SNAILS", false);
            return;
        case HintKind::OverBudget:
            ShowNote("NEXTMOVE_TOO_FAR", false);
            return;
        default:
            // There is nothing to show for the remaining kinds, so the hint counts as over at
            // once.
            _showing = false;
            return;
    }
    switch (a.move.kind) {
        // Both turning directions pulse the same amulet, so the hint does not tell left from
        // right.
        case MoveKind::LightLeft:
        case MoveKind::LightRight:
            _pulsing = Amulet;
            break;
        case MoveKind::Use:
            _pulsing = FireflyButton;
            break;
        case MoveKind::Walk: {
            ew::SceneManager* scenes = world()->FindSystem<ew::SceneManager>();
            std::string error;
            const ew::GameObject* made = scenes ? scenes->prefabs().Get(MarkerPrefab, error) : nullptr;
            if (!made) {
                ew::Log::Error("MoveHint: no marker '", MarkerPrefab, "': ", error);
                break;
            }
            // Facing the walk: the marker's arrow points along its +z.
            const float yaw = std::atan2(static_cast<float>(a.move.dx), static_cast<float>(a.move.dz));
            const ew::Vector3 at(static_cast<float>(a.toX), a.heroY, static_cast<float>(a.toZ));
            // The yaw is in radians and 57.29578 turns it into degrees: a step of dx 1, dz 0 gives
            // 90, and dx 0, dz -1 gives 180.
            _marker =
                &world()->Instantiate(*made, at, ew::EulerDegrees(ew::Vector3(0.0f, yaw * 57.29578f, 0.0f)));
            break;
        }
    }
    ew::Redraw::Request();
}

// offerRestart decides more than the restart button: it also keeps the note from timing out, makes
// it taller and allows the undo button, which needs a move to take back as well.
void MoveHint::ShowNote(const std::string& key, bool offerRestart) {
    _noteStays = offerRestart;
    if (Localize* text = NoteText.get()) text->SetLocalizationKey(key);
    SetShown(RestartButton, offerRestart);
    SetShown(UndoButton, offerRestart && CanvasCalls::CanUndoMove());
    // Without buttons the note is only as tall as its text.
    if (ew::GameObject* note = Note.get()) {
        if (auto* rect = note->GetComponent<ew::RectTransform>())
            rect->sizeDelta.y = offerRestart ? 192.0f : 128.0f;
    }
    SetShown(Note, true);
    ew::Redraw::Request();
}

void MoveHint::Clear() {
    _waiting = false;
    _search.reset();
    // The waiting state is dropped before this return, so a search that has shown nothing yet is
    // cancelled too.
    if (!_showing) return;
    _showing = false;
    if (ew::GameObject* m = _marker.get(); m && world()) world()->Destroy(*m);
    _marker = {};
    // Pulse() may have stopped in mid-swing, so both buttons return to their plain size whichever
    // one was pulsing.
    SetScale(Amulet.get(), 1.0f);
    SetScale(FireflyButton.get(), 1.0f);
    _pulsing = {};
    SetShown(Note, false);
    ew::Redraw::Request();
}

void MoveHint::Pulse(float t) {
    if (ew::GameObject* m = _marker.get()) {
        // The marker bobs a little over its cell.
        ew::Vector3 p = m->transform().position();
        // The height is set from heroY each time and not added to, so it cannot drift. The bracket
        // runs from 0 to 1, which keeps the marker between 0.06 and 0.11 above heroY.
        p.y = _last.heroY + 0.06f + 0.05f * (0.5f + 0.5f * std::sin(t * PulseRate * 6.2831853f));
        m->transform().SetPosition(p);
    }
    if (ew::GameObject* button = _pulsing.get()) {
        // The factor 6.2831853 is a full turn, so PulseRate counts swings per second. The scale
        // moves between 1 and 1 + PulseAmount and never drops below the plain size.
        SetScale(button, 1.0f + PulseAmount * (0.5f + 0.5f * std::sin(t * PulseRate * 6.2831853f)));
        ew::Redraw::Request();
    }
}

void MoveHint::RestartLevel() {
    Clear();
    CanvasCalls::Restart(false);
}

void MoveHint::UndoLast() {
    Clear();
    // If the undo does not go through, the level restarts, so the press still leads out of the
    // dead end.
    if (CanvasCalls::UndoMove()) return;
    CanvasCalls::Restart(false);
}
