/*
 * Keeps the hovered, pressed and selected flags of a widget, turns them into a tint or sprite on
 * its target graphic, and searches for the neighbour a move leads to. Pointer and selection
 * callbacks change a flag and then call UpdateLook(), which picks the look afresh from the flags
 * and IsInteractable(). Awake() must have recorded the normal sprite before any look is applied.
 * Enabling registers the widget with the UiSystem, whose list FindAutomatic() scans, and disabling
 * removes it.
 */
#include "engine/ui/Selectable.h"

#include <cmath>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace ew {

Selectable::Selectable() {
    SkipFrameCalls();
}

// The hover, press and selection flags, the recorded sprite and awoken_ are left at their
// defaults, so a copy starts in no state and takes its normal sprite in its own Awake().
Selectable::Selectable(const Selectable& other)
    : Behaviour(other),
      PointerHandler(other),
      interactable(other.interactable),
      transition(other.transition),
      targetGraphic(other.targetGraphic),
      normalColor(other.normalColor),
      highlightedColor(other.highlightedColor),
      pressedColor(other.pressedColor),
      selectedColor(other.selectedColor),
      disabledColor(other.disabledColor),
      highlightedSprite(other.highlightedSprite),
      pressedSprite(other.pressedSprite),
      selectedSprite(other.selectedSprite),
      disabledSprite(other.disabledSprite),
      navigation(other.navigation),
      selectOnUp(other.selectOnUp),
      selectOnDown(other.selectOnDown),
      selectOnLeft(other.selectOnLeft),
      selectOnRight(other.selectOnRight) {
    SkipFrameCalls();
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the widget's own object, so a CanvasGroup there counts too. One enabled
    // group that is not interactable is enough to refuse; a disabled group has no say.
    for (Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            // CanvasGroup is final, so its type says it all (the looks are
            // worked out several times a frame, and a failed dynamic_cast
            // compares type names).
            const Component& c = *component;
            if (typeid(c) != typeid(CanvasGroup)) continue;
            const auto& group = static_cast<const CanvasGroup&>(c);
            if (group.enabled() && !group.interactable) return false;
        }
    }
    return true;
}

void Selectable::SetInteractable(bool on) {
    interactable = on;
    // A press in progress is dropped, so the widget does not look pressed when made usable again.
    if (!on) pressed_ = false;
    UpdateLook();
}

Graphic* Selectable::TargetGraphic() const {
    // An assigned target without a Graphic yields null; there is no fallback to the own object
    // then.
    if (GameObject* target = targetGraphic.get()) return target->GetComponent<Graphic>();
    return gameObject().GetComponent<Graphic>();
}

void Selectable::UpdateLook() {
    // Before Awake the normal sprite is not known yet: a look put on then
    // (SetInteractable on a panel not shown so far) would be taken for it.
    if (!awoken_) return;
    Graphic* graphic = TargetGraphic();
    if (!graphic) return;
    const bool usable = IsInteractable();
    if (transition == Transition::ColorTint) {
        Color tint = normalColor;
        if (!usable)
            tint = disabledColor;
        else if (pressed_)
            tint = pressedColor;
        else if (hovered_)
            tint = highlightedColor;
        else if (selected_)
            tint = selectedColor;
        graphic->SetStateTint(tint);
    } else if (transition == Transition::SpriteSwap) {
        auto* image = dynamic_cast<UiImage*>(graphic);
        if (!image) return;
        const std::string* wanted = &normalSprite_;
        if (!usable)
            wanted = &disabledSprite;
        else if (pressed_)
            wanted = &pressedSprite;
        else if (hovered_)
            wanted = &highlightedSprite;
        else if (selected_)
            wanted = &selectedSprite;
        // A state with no sprite of its own shows the normal one.
        image->sprite = wanted->empty() ? normalSprite_ : *wanted;
    } else {
        // White is neutral in the multiplied draw colour, so a tint left by an earlier transition
        // goes away.
        graphic->SetStateTint(Color::White());
    }
}

void Selectable::Awake() {
    if (auto* image = dynamic_cast<UiImage*>(TargetGraphic())) normalSprite_ = image->sprite;
    awoken_ = true;
}

void Selectable::OnEnable() {
    if (World* w = world()) w->System<UiSystem>().AddSelectable(*this);
    UpdateLook();
}

void Selectable::OnDisable() {
    // Cleared so that the widget does not come back hovered or pressed when enabled again;
    // selected_ is kept.
    hovered_ = pressed_ = false;
    if (World* w = world()) {
        if (UiSystem* ui = w->FindSystem<UiSystem>()) ui->RemoveSelectable(*this);
    }
}

void Selectable::OnPointerEnter(PointerEvent&) {
    hovered_ = true;
    UpdateLook();
}

void Selectable::OnPointerExit(PointerEvent&) {
    hovered_ = false;
    UpdateLook();
}

void Selectable::OnPointerDown(PointerEvent&) {
    // An unusable widget neither shows a press nor takes the selection.
    if (!IsInteractable()) return;
    pressed_ = true;
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(&gameObject());
    UpdateLook();
}

void Selectable::OnPointerUp(PointerEvent&) {
    // Unconditional, so a widget made unusable during a press still lets go of it.
    pressed_ = false;
    UpdateLook();
}

Selectable* Selectable::ExplicitNeighbour(MoveDirection direction) const {
    // Indexed by MoveDirection, so the order must stay Left, Up, Right, Down.
    const Ref<GameObject>* refs[] = {&selectOnLeft, &selectOnUp, &selectOnRight, &selectOnDown};
    GameObject* object = refs[static_cast<int>(direction)]->get();
    return object ? object->GetComponent<Selectable>() : nullptr;
}

Selectable* Selectable::FindSelectable(MoveDirection direction) const {
    // Walk on past neighbours that cannot be used, guarding against loops.
    const Selectable* from = this;
    // Each step follows the navigation mode of the widget reached, not of the starting one. The
    // check on next below catches only a return to the start; the limit of 64 steps ends loops
    // among other widgets, such as two unusable ones pointing at each other.
    for (int step = 0; step < 64; ++step) {
        Selectable* next = nullptr;
        switch (from->navigation) {
            case NavigationMode::None:
                return nullptr;
            case NavigationMode::Explicit:
                next = from->ExplicitNeighbour(direction);
                break;
            case NavigationMode::Horizontal:
                if (direction == MoveDirection::Up || direction == MoveDirection::Down) return nullptr;
                next = from->FindAutomatic(direction);
                break;
            case NavigationMode::Vertical:
                if (direction == MoveDirection::Left || direction == MoveDirection::Right) return nullptr;
                next = from->FindAutomatic(direction);
                break;
            case NavigationMode::Automatic:
                next = from->FindAutomatic(direction);
                break;
        }
        if (!next || next == this) return nullptr;
        if (next->IsInteractable()) return next;
        from = next;
    }
    return nullptr;
}

Selectable* Selectable::FindAutomatic(MoveDirection direction) const {
    World* w = world();
    UiSystem* ui = w ? w->FindSystem<UiSystem>() : nullptr;
    auto* rect = GetComponent<RectTransform>();
    if (!ui || !rect) return nullptr;
    // Same order as MoveDirection; up is positive y.
    const Vector2 dirs[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    const Vector2 dir = dirs[static_cast<int>(direction)];
    const UiRect own = rect->ScreenBounds();
    // Start from the edge of this widget that faces the direction.
    const Vector2 origin = own.center() + Vector2(dir.x * own.width * 0.5f, dir.y * own.height * 0.5f);
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    for (Selectable* candidate : ui->selectables()) {
        if (candidate == this || candidate->navigation == NavigationMode::None) continue;
        auto* other = candidate->GetComponent<RectTransform>();
        // Interactable is not tested here: FindSelectable() needs unusable widgets too, to search
        // on from them.
        if (!other || !candidate->isActiveAndEnabled()) continue;
        const Vector2 to = other->ScreenBounds().center() - origin;
        const float along = to.x * dir.x + to.y * dir.y;
        // Drops what lies level with or behind the facing edge; this also keeps a zero distance
        // out of the division below.
        if (along <= 0.0f) continue;
        // Nearer is better, straight ahead is better than off to the side.
        const float score = along / (to.x * to.x + to.y * to.y);
        // The score is distance ahead over squared distance. Moving right, a centre at (100, 0)
        // from the origin scores 0.01, while (200, 0) and (100, 100) both score 0.005. On a tie
        // the earlier entry stays.
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

void Selectable::DescribeFields(FieldTable& fields) {
    fields.Add("Interactable", interactable);
    // Each enumerator is paired with the name it goes by in this table, so a new one needs an
    // entry here.
    fields.Add("Transition", transition,
               {{"None", Transition::None},
                {"ColorTint", Transition::ColorTint},
                {"SpriteSwap", Transition::SpriteSwap}});
    fields.Add("TargetGraphic", targetGraphic);
    fields.Add("NormalColor", normalColor);
    fields.Add("HighlightedColor", highlightedColor);
    fields.Add("PressedColor", pressedColor);
    fields.Add("SelectedColor", selectedColor);
    fields.Add("DisabledColor", disabledColor);
    fields.Add("HighlightedSprite", highlightedSprite);
    fields.Add("PressedSprite", pressedSprite);
    fields.Add("SelectedSprite", selectedSprite);
    fields.Add("DisabledSprite", disabledSprite);
    fields.Add("Navigation", navigation,
               {{"None", NavigationMode::None},
                {"Horizontal", NavigationMode::Horizontal},
                {"Vertical", NavigationMode::Vertical},
                {"Automatic", NavigationMode::Automatic},
                {"Explicit", NavigationMode::Explicit}});
    fields.Add("SelectOnUp", selectOnUp);
    fields.Add("SelectOnDown", selectOnDown);
    fields.Add("SelectOnLeft", selectOnLeft);
    fields.Add("SelectOnRight", selectOnRight);
}

}  // namespace ew
