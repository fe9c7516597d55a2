/*
 * Polls the keyboard on each update and turns it into GameManager's shared request fields.
 * Direction keys are rewritten while held, and driving_ remembers that they must be cleared
 * afterwards. The other keys raise their request only on the frame they go down, and nothing here
 * lowers it again.
 */
#include "game/KeyboardControls.h"

#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"

namespace {

bool Held(ew::Key a, ew::Key b) {
    return ew::Input::GetKey(a) || ew::Input::GetKey(b);
}

}  // namespace

void KeyboardControls::Update() {
    using ew::Input;
    using ew::Key;
    // Opposite keys cancel: Up with S gives 1 - 1 = 0, the same as no key.
    const int v = (Held(Key::Up, Key::W) ? 1 : 0) - (Held(Key::Down, Key::S) ? 1 : 0);
    const int h = (Held(Key::Right, Key::D) ? 1 : 0) - (Held(Key::Left, Key::A) ? 1 : 0);
    if (v != 0 || h != 0) {
        GameManager::MobileMoving = true;
        // One button at a time, as on the screen: forward and backward win.
        GameManager::MobileMoveV = v;
        GameManager::MobileMoveH = v != 0 ? 0 : h;
        driving_ = true;
    } else if (driving_) {
        // Reached once per hold, on the first frame with no net direction, even if cancelling keys
        // are still down.
        GameManager::MobileMoving = false;
        GameManager::MobileMoveH = 0;
        GameManager::MobileMoveV = 0;
        driving_ = false;
    }

    if (Input::GetKeyDown(Key::Q)) GameManager::RotateLeft = true;
    if (Input::GetKeyDown(Key::E)) GameManager::RotateRight = true;
    if (Input::GetKeyDown(Key::Space)) GameManager::ChangeLight = true;
    if (Input::GetKeyDown(Key::X)) {
        // An earlier Z leaves this true, so X has to reset it.
        GameManager::MobileChangeLightLeft = false;
        GameManager::ChangeLight = true;
    }
    // Ctrl+Z is undo (GameCanvas), not the lantern.
    const bool ctrl = Input::GetKey(Key::LeftCtrl) || Input::GetKey(Key::RightCtrl);
    if (Input::GetKeyDown(Key::Z) && !ctrl) {
        // If X and Z go down in the same frame, this later write wins.
        GameManager::MobileChangeLightLeft = true;
        GameManager::ChangeLight = true;
    }
    const bool enter = Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::KeypadEnter);
    if (enter && !Input::GetButtonDown(GameCanvas::Submit)) GameManager::Use = true;
}
