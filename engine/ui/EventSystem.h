#pragma once
// EventSystem: the interface's side of the pointer, the keyboard and the
// gamepad. Every frame, right after input is read, it
//   - finds the topmost graphic under the mouse and under each finger
//     (UiSystem::Raycast) and tells widgets: pointer enter and leave (to
//     every behaviour of the objects the pointer comes over or leaves), down,
//     drag, up and click (to the nearest PointerHandler above the graphic);
//     a click needs the pointer let go over the object it went down on, so a
//     drag off a button does not press it;
//   - keeps the current selection: a press on a Selectable selects it;
//     arrow keys, the pad's cross and its left stick move it to the
//     selected widget's neighbour (one step per push: the stick must come
//     back to rest between steps); with nothing selected a push selects the
//     first selection (SetFirstSelectedGameObject); Enter or the pad's A
//     submits the selected widget.
//
// The touch question of the board (ui/TouchController, the hero's tap) is
// IsPointerOverGameObject: whether a screen point (or a finger, where it is
// this frame) is over a graphic of the interface that catches the pointer.
//
//   if (!ew::EventSystem::IsPointerOverGameObject(touch.position)) ...   // a board touch
//   ew::EventSystem::current()->SetSelectedGameObject(&continueButton);
//
// The static queries use the current play world; with no world or no
// canvas nothing is under any pointer. Positions are window pixels, origin
// bottom-left, y up (as Input reports). Asking by a finger that is not down
// this frame answers false.

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvent.h"

namespace ew {

class GameObject;
class Selectable;
class UiSystem;
class World;
enum class MoveDirection;

class EventSystem final : public EngineSystem {
public:
    static constexpr int kMousePointer = -1;

    explicit EventSystem(World& world);
    int Order() const override { return SystemOrder::Input + 10; }
    void BeginFrame(World& world) override;

    // The current world's event system, or nullptr when it has none yet.
    static EventSystem* current();
    static bool IsPointerOverGameObject(Vector2 screenPosition);
    static bool IsPointerOverGameObject(int fingerId);

    // The object of the topmost graphic at the point, or nullptr.
    GameObject* ObjectAt(Vector2 screenPosition) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);
    GameObject* firstSelectedGameObject() const { return firstSelected_.get(); }
    void SetFirstSelectedGameObject(GameObject* object) { firstSelected_ = object; }
    // Arrow keys, cross and stick move the selection (on by default; a
    // menu that steers the selection itself switches it off).
    void SetNavigationEnabled(bool on) { navigation_ = on; }
    bool navigationEnabled() const { return navigation_; }
    // Moves the selection as a push in that direction would.
    void Move(MoveDirection direction);

private:
    struct Pointer {
        int id = kMousePointer;
        bool down = false;
        Vector2 position{0.0f, 0.0f};
        Vector2 pressPosition{0.0f, 0.0f};
        Ref<GameObject> pressed;
        std::vector<Ref<GameObject>> hovered;  // the object under it and its parents
    };
    void ProcessMouse();
    void ProcessTouches();
    void Process(Pointer& p, Vector2 position, bool goesDown, bool goesUp, bool canceled, bool hovers);
    void UpdateHover(Pointer& p, GameObject* hit, PointerEvent& event);
    void Navigate();
    Pointer& PointerFor(int id);

    World& world_;
    std::vector<Pointer> pointers_;
    Ref<GameObject> selected_;
    Ref<GameObject> firstSelected_;
    bool navigation_ = true;
    bool mouseSeen_ = false;
    Vector2 lastMouse_{0.0f, 0.0f};
    bool stickAtRest_ = true;
    std::vector<Ref<GameObject>> chainScratch_;
};

}  // namespace ew
