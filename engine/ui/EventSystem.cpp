/*
 * Turns one frame of mouse, touch, key and pad input into calls on the objects of the interface.
 * BeginFrame lays the widgets out, runs the mouse and then the fingers through Process, and
 * handles navigation last. Process asks ObjectAt what lies under the point, lets UpdateHover send
 * leave and enter, then sends down, drag, up and click to the object HandlerAbove found at the
 * press. What must last between frames, such as the pressed object and the hovered chain, sits in
 * one Pointer per id, while pointers and navigation share one selection.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace ew {

namespace {

// The nearest object from `object` up through its parents with a PointerHandler.
GameObject* HandlerAbove(GameObject* object) {
    // Only the presence of a PointerHandler is tested, so a disabled one ends the walk too;
    // EachHandler then leaves it out of the calls.
    for (GameObject* o = object; o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : o->components())
            if (dynamic_cast<PointerHandler*>(c.get())) return o;
    }
    return nullptr;
}

// The handlers are gathered before the first call, so a handler that adds a component to the
// object does not upset the loop over components().
template <class Call>
void EachHandler(GameObject* object, Call call) {
    if (!object) return;
    std::vector<PointerHandler*> handlers;
    for (const auto& c : object->components()) {
        auto* behaviour = dynamic_cast<Behaviour*>(c.get());
        auto* handler = dynamic_cast<PointerHandler*>(c.get());
        if (handler && behaviour && behaviour->isActiveAndEnabled()) handlers.push_back(handler);
    }
    for (PointerHandler* h : handlers)
        call(*h);
}

// Works like EachHandler but reaches every active Behaviour, since enter and leave are not limited
// to PointerHandlers. A null object gets no calls.
template <class Call>
void EachBehaviour(GameObject* object, Call call) {
    if (!object) return;
    std::vector<Behaviour*> behaviours;
    for (const auto& c : object->components()) {
        auto* behaviour = dynamic_cast<Behaviour*>(c.get());
        if (behaviour && behaviour->isActiveAndEnabled()) behaviours.push_back(behaviour);
    }
    for (Behaviour* b : behaviours)
        call(*b);
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {}

EventSystem* EventSystem::current() {
    World* world = World::Current();
    return world ? world->FindSystem<EventSystem>() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(Vector2 screenPosition) {
    const EventSystem* events = current();
    if (!events) return false;
    // Laid out afresh: the question may come after widgets moved or were
    // switched on or off earlier in this frame.
    if (UiSystem* ui = events->world_.FindSystem<UiSystem>()) ui->Layout();
    return events->ObjectAt(screenPosition) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) {
    for (const Touch& touch : Input::Touches()) {
        if (touch.fingerId == fingerId) return IsPointerOverGameObject(touch.position);
    }
    return false;
}

GameObject* EventSystem::ObjectAt(Vector2 screenPosition) const {
    const UiSystem* ui = world_.FindSystem<UiSystem>();
    return ui ? ui->Raycast(screenPosition) : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = selected_.get();
    if (old == object) return;
    // Stored before the calls, so OnDeselect and OnSelect already find the new selection if they
    // ask for it.
    selected_ = object;
    if (old) {
        if (auto* s = old->GetComponent<Selectable>()) s->OnDeselect();
    }
    if (object) {
        if (auto* s = object->GetComponent<Selectable>()) s->OnSelect();
    }
}

// The reference points into pointers_, and adding a pointer may move that storage: finish with one
// pointer before asking for the next.
EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return p;
    Pointer p;
    p.id = id;
    pointers_.push_back(p);
    return pointers_.back();
}

void EventSystem::BeginFrame(World& /*world*/) {
    if (UiSystem* ui = world_.FindSystem<UiSystem>()) ui->Layout();
    ProcessMouse();
    ProcessTouches();
    if (navigation_) Navigate();
}

void EventSystem::ProcessMouse() {
    const Vector3 m = Input::MousePosition();
    const Vector2 position(m.x, m.y);
    // A phone has no mouse: it hovers nothing until it moves or clicks.
    if (position != lastMouse_ || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) mouseSeen_ = true;
    lastMouse_ = position;
    // Once set, mouseSeen_ stays set, so a mouse at rest goes on hovering what is under it.
    if (!mouseSeen_) return;
    Process(PointerFor(kMousePointer), position, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0),
            false, true);
}

void EventSystem::ProcessTouches() {
    for (const Touch& touch : Input::Touches()) {
        Pointer& p = PointerFor(touch.fingerId);
        // Both phases release the finger; the canceled flag passed along with them makes Process
        // send an up without a click.
        const bool ends = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        Process(p, touch.position, touch.phase == TouchPhase::Began, ends,
                touch.phase == TouchPhase::Canceled, !ends);
    }
    // Fingers that are gone leave nothing behind.
    std::erase_if(pointers_, [](const Pointer& p) {
        // The mouse is not in the touch list, so without this its hover and press state would be
        // lost after every frame.
        if (p.id == kMousePointer) return false;
        for (const Touch& t : Input::Touches())
            if (t.fingerId == p.id) return false;
        return true;
    });
}

// Compares the chain from hit up to its root with the last one and calls only the objects that
// differ. Going from Icon, Button, Panel to Label, Panel, the Icon leaves, then the Button, then
// the Label enters; the Panel hears nothing. Leaves run from the inside out, enters from the
// outside in, and a null hit makes everything leave.
void EventSystem::UpdateHover(Pointer& p, GameObject* hit, PointerEvent& event) {
    chainScratch_.clear();
    for (GameObject* o = hit; o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        chainScratch_.emplace_back(*o);
    const auto contains = [](const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& o) {
        return std::any_of(list.begin(), list.end(),
                           [&](const Ref<GameObject>& x) { return x.Id() == o.Id(); });
    };
    const std::vector<Ref<GameObject>> old = p.hovered;
    p.hovered = chainScratch_;
    for (const Ref<GameObject>& o : old)
        if (!contains(p.hovered, o)) EachBehaviour(o.get(), [&](Behaviour& b) { b.OnPointerExit(event); });
    for (auto it = p.hovered.rbegin(); it != p.hovered.rend(); ++it)
        if (!contains(old, *it)) EachBehaviour(it->get(), [&](Behaviour& b) { b.OnPointerEnter(event); });
}

// The order is hover, down or drag, up, click. A press and release within one frame still gives
// down, up and click, because goesUp is tested after goesDown has set p.down.
void EventSystem::Process(Pointer& p, Vector2 position, bool goesDown, bool goesUp, bool canceled,
                          bool hovers) {
    PointerEvent event;
    event.pointerId = p.id;
    event.delta = position - p.position;
    event.position = position;
    event.pressPosition = p.pressPosition;
    GameObject* hit = ObjectAt(position);
    event.hovered = hit;
    event.pressed = p.pressed;
    const bool moved = event.delta.x != 0.0f || event.delta.y != 0.0f;
    p.position = position;

    UpdateHover(p, hit, event);
    if (goesDown) {
        p.down = true;
        p.pressPosition = position;
        event.pressPosition = position;
        GameObject* handler = HandlerAbove(hit);
        p.pressed = handler;
        event.pressed = handler;
        // Pressing empty space or a handler without a Selectable drops the selection; a press on a
        // Selectable leaves it alone here.
        if (!handler || !handler->GetComponent<Selectable>()) SetSelectedGameObject(nullptr);
        EachHandler(handler, [&](PointerHandler& h) { h.OnPointerDown(event); });
    } else if (p.down && moved) {
        // Drags go to the object that took the press, wherever the pointer is now. The else keeps
        // a drag out of the frame of the press.
        EachHandler(p.pressed.get(), [&](PointerHandler& h) { h.OnDrag(event); });
    }
    if (goesUp && p.down) {
        GameObject* pressed = p.pressed.get();
        // The press is closed in p before the calls, while event.pressed still names the object
        // for the handlers.
        p.down = false;
        p.pressed = nullptr;
        EachHandler(pressed, [&](PointerHandler& h) { h.OnPointerUp(event); });
        // The handlers are compared, not the graphics: going down on a button's icon and up on its
        // label is still a click.
        if (!canceled && pressed && HandlerAbove(hit) == pressed)
            EachHandler(pressed, [&](PointerHandler& h) { h.OnPointerClick(event); });
    }
    // A lifted finger is over nothing, so whatever it hovered gets its leave now, before
    // ProcessTouches drops the pointer.
    if (!hovers) UpdateHover(p, nullptr, event);
}

void EventSystem::Move(MoveDirection direction) {
    GameObject* object = selected_.get();
    Selectable* current = object ? object->GetComponent<Selectable>() : nullptr;
    // With no usable selection the push is spent on selecting the first widget and moves no
    // further. A selected object that is inactive counts as none.
    if (!current || !object->activeInHierarchy()) {
        GameObject* first = firstSelected_.get();
        Selectable* s = first ? first->GetComponent<Selectable>() : nullptr;
        if (s && s->IsInteractable()) SetSelectedGameObject(first);
        return;
    }
    // A widget that uses the push itself returns true, and the selection then stays where it is.
    if (current->OnMove(direction)) return;
    if (Selectable* next = current->FindSelectable(direction)) SetSelectedGameObject(&next->gameObject());
}

void EventSystem::Navigate() {
    bool pushed = false;
    MoveDirection direction = MoveDirection::Up;
    // The first push of the frame wins, so Up and Down come before Left and Right, and keys or the
    // cross before the stick.
    const auto push = [&](MoveDirection d) {
        if (!pushed) direction = d, pushed = true;
    };
    if (Input::GetKeyDown(Key::Up) || Input::GetPadButtonDown(PadButton::DpadUp)) push(MoveDirection::Up);
    if (Input::GetKeyDown(Key::Down) || Input::GetPadButtonDown(PadButton::DpadDown))
        push(MoveDirection::Down);
    if (Input::GetKeyDown(Key::Left) || Input::GetPadButtonDown(PadButton::DpadLeft))
        push(MoveDirection::Left);
    if (Input::GetKeyDown(Key::Right) || Input::GetPadButtonDown(PadButton::DpadRight))
        push(MoveDirection::Right);
    // The stick moves one step per push: back to rest before the next.
    const float x = Input::GetPadAxis(PadAxis::LeftX), y = Input::GetPadAxis(PadAxis::LeftY);
    const bool out = std::fabs(x) > Input::kDeadZone || std::fabs(y) > Input::kDeadZone;
    if (out && stickAtRest_) {
        // The larger axis decides: x = -0.9 with y = 0.4 gives Left. Equal values count as
        // vertical.
        if (std::fabs(x) > std::fabs(y))
            push(x > 0 ? MoveDirection::Right : MoveDirection::Left);
        else
            push(y > 0 ? MoveDirection::Up : MoveDirection::Down);
    }
    stickAtRest_ = !out;
    if (pushed) Move(direction);
    // Read after Move, so an arrow and Enter in the same frame submit the newly selected widget.
    const bool submit = Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::KeypadEnter) ||
                        Input::GetPadButtonDown(PadButton::A);
    if (submit) {
        GameObject* object = selected_.get();
        if (Selectable* s = object ? object->GetComponent<Selectable>() : nullptr; s && s->IsInteractable())
            s->OnSubmit();
    }
}

}  // namespace ew
