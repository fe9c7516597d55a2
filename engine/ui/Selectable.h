#pragma once
// Selectable: the base of the widgets a player uses (Button, Slider,
// Toggle): the look of its state, whether it can be used, and its
// neighbours for keyboard and gamepad navigation.
//
// Looks: with Transition ColorTint the target graphic (TargetGraphic, else
// the object's own Image or other graphic) is tinted NormalColor,
// HighlightedColor (pointer over it), PressedColor, SelectedColor (the
// current selection) or DisabledColor; with SpriteSwap its Image shows
// HighlightedSprite, PressedSprite, SelectedSprite or DisabledSprite (the
// sprite it was made with when normal). Pressed wins over highlighted,
// highlighted over selected; a widget that cannot be used is disabled.
//
// Navigation: Explicit takes SelectOnUp / Down / Left / Right (objects
// with a Selectable); Automatic finds the usable selectable nearest in that
// direction on screen (favouring those straight ahead); Horizontal and
// Vertical do so along one axis only; None never moves the selection.
// A neighbour that cannot be used is skipped: the search goes on from it in
// the same direction.
//
//   component Button
//       Navigation Explicit
//       SelectOnDown @settings
//
// A widget "can be used" when it is enabled on an active object, marked
// Interactable, and every CanvasGroup above it is interactable.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace ew {

class GameObject;
class Graphic;

enum class Transition { None, ColorTint, SpriteSwap };
enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };
enum class MoveDirection { Left, Up, Right, Down };

class Selectable : public Behaviour, public PointerHandler {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<GameObject> targetGraphic;
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::string highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    NavigationMode navigation = NavigationMode::Automatic;
    Ref<GameObject> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;

    Selectable();
    Selectable(const Selectable& other);

    bool IsInteractable() const;
    void SetInteractable(bool on);
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    bool isSelected() const { return selected_; }

    // The neighbour the selection moves to, or nullptr.
    Selectable* FindSelectable(MoveDirection direction) const;
    // Called by the EventSystem.
    virtual void OnSelect() { selected_ = true, UpdateLook(); }
    virtual void OnDeselect() { selected_ = false, UpdateLook(); }
    // The selected widget was moved in a direction: sliders take left and
    // right themselves (true: handled, the selection stays).
    virtual bool OnMove(MoveDirection /*direction*/) { return false; }
    // Submit (Enter, the pad's A) while selected.
    virtual void OnSubmit() {}

    void OnPointerEnter(PointerEvent& event) override;
    void OnPointerExit(PointerEvent& event) override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void DescribeFields(FieldTable& fields) override;

    // Puts the target graphic in the look of the current state.
    void UpdateLook();
    Graphic* TargetGraphic() const;

private:
    Selectable* FindAutomatic(MoveDirection direction) const;
    Selectable* ExplicitNeighbour(MoveDirection direction) const;
    bool hovered_ = false, pressed_ = false, selected_ = false;
    bool awoken_ = false;  // the normal sprite has been taken from the image
    std::string normalSprite_;
};

}  // namespace ew
