/*
 * Turns a queue of device events into per-frame input state for game code to query. Push appends
 * under a mutex. BeginFrame clears the last frame's flags, ages the touches, takes the queued
 * events plus those of the source, and hands them one by one to Apply, which updates the raw
 * devices and, after key or pad changes, the named buttons. The public touch list is then rebuilt
 * from the internal records. The state sits in one shared object whose mutex guards just the
 * pending queue, so the rest belongs to the thread that runs BeginFrame. Named queries need
 * SetConfig first.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputSource.h"

namespace ew {

namespace {

// One on/off input. `held` lasts across frames, while `down` and `up` stay set until NewFrame, so
// a press and release inside one frame leave `held` false and both flags true.
struct Digital {
    bool held = false;
    bool down = false;  // went down during this frame
    bool up = false;    // was released during this frame

    void Press() {
        if (held) return;  // key repeat or a doubled event: not a new press
        held = true;
        down = true;
    }
    // A release without a press changes nothing, so UpdateButtons can call this after any event
    // for buttons that are already up without raising `up`.
    void Release() {
        if (!held) return;
        held = false;
        up = true;
    }
    // Keeps `held`, so a key that stays down goes on reading as held but not as newly pressed.
    void NewFrame() { down = up = false; }
};

// A finger's record between frames. It stays listed after the lift until its end phase has been
// visible for one frame, so a new touch with the same id can sit beside the old one; `live` tells
// them apart.
struct TouchState {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 previous{0.0f};  // position at the start of this frame
    TouchPhase phase = TouchPhase::Began;
    bool live = true;           // false once its finger lifted; later events for the id start a new touch
    bool endNextFrame = false;  // lifted in its Began frame: report the end one frame later
    TouchPhase endPhase = TouchPhase::Ended;
};

struct State {
    std::mutex pendingMutex;
    std::vector<InputEvent> pending;  // guarded by pendingMutex
    std::vector<InputEvent> frameEvents;

    std::array<Digital, kKeyCount> keys{};
    std::array<Digital, kPadButtonCount> padButtons{};
    std::array<float, kPadAxisCount> padAxes{};
    std::array<Digital, Input::kMouseButtonCount> mouseButtons{};
    Vector2 mouse{0.0f};
    int width = Input::kDefaultScreenWidth;
    int height = Input::kDefaultScreenHeight;

    std::vector<TouchState> touchStates;
    std::vector<Touch> touches;
    bool touchScreen = false;
    bool touchSeen = false;

    InputConfig config;
    std::vector<Digital> buttons;  // parallel to config.Buttons()
    std::set<std::string, std::less<>> reportedUnknown;

    InputSource* source = nullptr;
    InputRecorder* recorder = nullptr;
    // Starts at -1 because BeginFrame increments it before use, which makes the first frame 0.
    std::int64_t frame = -1;
    bool playerInput = false;  // in this frame's events
    bool holdPending = false;
};

// Built on the first call. C++ runs this initialization once even if a Push on another thread gets
// here first.
State& S() {
    static State state;
    return state;
}

// Checks both ends before a code is used as an array index: with a count of 5, codes 0 to 4 pass
// and -1 or 5 fail.
template <class Enum>
bool InRange(Enum value, int count) {
    const int index = static_cast<int>(value);
    return index >= 0 && index < count;
}

// Gives null for a code outside the table, which callers must test. Otherwise the pointer refers
// to the live entry, not to a copy.
const Digital* KeyState(Key key) {
    return InRange(key, kKeyCount) ? &S().keys[static_cast<std::size_t>(key)] : nullptr;
}

const Digital* PadState(PadButton button) {
    return InRange(button, kPadButtonCount) ? &S().padButtons[static_cast<std::size_t>(button)] : nullptr;
}

const Digital* MouseState(int button) {
    return (button >= 0 && button < Input::kMouseButtonCount)
               ? &S().mouseButtons[static_cast<std::size_t>(button)]
               : nullptr;
}

// An axis out of range reads as 0, which lies inside the dead zone and so pushes in no direction.
float AxisValue(PadAxis axis) {
    return InRange(axis, kPadAxisCount) ? S().padAxes[static_cast<std::size_t>(axis)] : 0.0f;
}

// The direction a binding pushes in right now: +1, -1 or 0. A key or pad button
// gives its sign while held; a pad axis (times its sign) counts beyond the dead zone.
int Direction(const InputBinding& binding) {
    switch (binding.device) {
        case InputBinding::Device::Key: {
            const Digital* key = KeyState(binding.key);
            return key && key->held ? binding.sign : 0;
        }
        case InputBinding::Device::PadButton: {
            const Digital* button = PadState(binding.padButton);
            return button && button->held ? binding.sign : 0;
        }
        case InputBinding::Device::PadAxis: {
            // Multiplying by the sign folds both sides into one test: with sign -1, a reading of
            // -0.8 becomes 0.8, passes 0.5 and gives +1. Sign 0 leaves the reading as it is. A
            // value of exactly 0.5 still gives 0.
            const float v =
                AxisValue(binding.padAxis) * static_cast<float>(binding.sign == 0 ? 1 : binding.sign);
            return v > Input::kDeadZone ? 1 : (v < -Input::kDeadZone ? -1 : 0);
        }
    }
    return 0;
}

// Whether a binding of a named button presses it: a held key or pad button, or
// a pad axis beyond the dead zone on the binding's side.
bool Pressed(const InputBinding& binding) {
    switch (binding.device) {
        case InputBinding::Device::Key: {
            const Digital* key = KeyState(binding.key);
            return key && key->held;
        }
        case InputBinding::Device::PadButton: {
            const Digital* button = PadState(binding.padButton);
            return button && button->held;
        }
        case InputBinding::Device::PadAxis:
            // Direction has already applied the sign, so the binding's own side comes out as +1.
            // Pushing the axis the other way gives -1 and does not press the button.
            return Direction(binding) > 0;
    }
    return false;
}

// One held binding is enough. With two keys bound, letting go of the first keeps the button held,
// and it is released when the second goes up.
bool ButtonHeld(const InputControl& control) {
    for (const InputBinding& binding : control.bindings) {
        if (Pressed(binding)) return true;
    }
    return false;
}

// Brings the named buttons up to date after one event, so that presses and
// releases of the same button within one frame each leave their flag.
void UpdateButtons() {
    State& s = S();
    const std::vector<InputControl>& controls = s.config.Buttons();
    // `buttons` needs one entry per configured button, since both are indexed by `i`. SetConfig,
    // RestoreDevices and Reset resize it along with the config.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const bool held = ButtonHeld(controls[i]);
        // This passes on the current level, not a change. Press and Release ignore a level they
        // already have, so buttons the event did not affect keep their flags.
        if (held) {
            s.buttons[i].Press();
        } else {
            s.buttons[i].Release();
        }
    }
}

// The kind is part of the stored key, so an unknown button and an unknown axis of the same name
// are logged separately. `insert` reports true only for the first occurrence, which is what limits
// the logging.
void ReportUnknown(const char* kind, std::string_view name) {
    std::string key = Log::Join(kind, ":", name);
    if (S().reportedUnknown.insert(key).second) {
        Log::Error("Input: unknown ", kind, " '", name, "' (not defined in the control config)");
    }
}

const Digital* NamedButton(std::string_view name) {
    State& s = S();
    const InputControl* control = s.config.FindButton(name);
    if (!control) {
        ReportUnknown("button", name);
        return nullptr;
    }
    // Relies on FindButton returning a pointer into the array behind Buttons(): subtracting its
    // start gives the index. The third control gives 2, and `buttons[2]` is its state.
    return &s.buttons[static_cast<std::size_t>(control - s.config.Buttons().data())];
}

// Skips records whose finger has lifted, even if they are still listed. The pointer goes into
// `touchStates`, so don't keep it across an insertion or removal there.
TouchState* LiveTouch(int fingerId) {
    for (TouchState& touch : S().touchStates) {
        if (touch.live && touch.fingerId == fingerId) return &touch;
    }
    return nullptr;
}

void MoveTouch(TouchState& touch, Vector2 at) {
    touch.position = at;
    // Began is kept for the whole first frame, so a move right after landing can't hide it. Later
    // moves compare with the start of the frame: going from (10, 10) to (15, 10) and back within
    // one frame reads as Stationary.
    if (touch.phase != TouchPhase::Began) {
        touch.phase = at != touch.previous ? TouchPhase::Moved : TouchPhase::Stationary;
    }
}

void EndTouch(const InputEvent& event, TouchPhase phase) {
    TouchState* touch = LiveTouch(event.index);
    if (!touch) {
        Log::Warning("Input: ignored the end of touch ", event.index, ", which is not down");
        return;
    }
    touch->position = event.position;
    touch->live = false;
    // Writing the end phase over Began would hide the landing from game code. A finger that lands
    // and lifts in frame 7 therefore reads as Began in 7 and Ended in 8, and its record is removed
    // at the start of 9.
    if (touch->phase == TouchPhase::Began) {
        touch->endNextFrame = true;
        touch->endPhase = phase;
    } else {
        touch->phase = phase;
    }
}

// Takes effect at once, so a later event in the same frame sees the result of earlier ones. An
// event that fails its checks returns before it changes any state.
void Apply(const InputEvent& event) {
    State& s = S();
    switch (event.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            if (!InRange(event.key, kKeyCount)) {
                Log::Error("Input: ignored an event for key code ", static_cast<int>(event.key),
                           " (out of range)");
                return;
            }
            Digital& key = s.keys[static_cast<std::size_t>(event.key)];
            event.type == InputEventType::KeyDown ? key.Press() : key.Release();
            UpdateButtons();
            return;
        }
        case InputEventType::PadButtonDown:
        case InputEventType::PadButtonUp: {
            if (!InRange(event.padButton, kPadButtonCount)) {
                Log::Error("Input: ignored an event for pad button code ", static_cast<int>(event.padButton),
                           " (out of range)");
                return;
            }
            Digital& button = s.padButtons[static_cast<std::size_t>(event.padButton)];
            event.type == InputEventType::PadButtonDown ? button.Press() : button.Release();
            UpdateButtons();
            return;
        }
        case InputEventType::PadAxisValue: {
            if (!InRange(event.padAxis, kPadAxisCount)) {
                Log::Error("Input: ignored an event for pad axis code ", static_cast<int>(event.padAxis),
                           " (out of range)");
                return;
            }
            // Tested before the clamp, because fmax returns its other argument when one is NaN: a
            // NaN would otherwise turn into a full push of -1.
            if (!std::isfinite(event.value)) {
                Log::Error("Input: ignored a pad axis ", PadAxisName(event.padAxis),
                           " value that is not a number");
                return;
            }
            s.padAxes[static_cast<std::size_t>(event.padAxis)] =
                std::fmin(1.0f, std::fmax(-1.0f, event.value));
            UpdateButtons();
            return;
        }
        case InputEventType::MouseButtonDown:
        case InputEventType::MouseButtonUp: {
            if (event.index < 0 || event.index >= Input::kMouseButtonCount) {
                Log::Warning("Input: ignored mouse button ", event.index, " (0 to ",
                             Input::kMouseButtonCount - 1, " are known)");
                return;
            }
            // The button event carries its own position, so a click lands in the right place
            // without a preceding move. Named buttons aren't refreshed here, as bindings cover
            // just keys and pads.
            s.mouse = event.position;
            Digital& button = s.mouseButtons[static_cast<std::size_t>(event.index)];
            event.type == InputEventType::MouseButtonDown ? button.Press() : button.Release();
            return;
        }
        case InputEventType::MouseMove:
            s.mouse = event.position;
            return;
        case InputEventType::TouchDown: {
            // A second live record for the same id would get no further events, since LiveTouch
            // stops at the first match, and so would never end. The existing record is moved
            // instead.
            if (TouchState* touch = LiveTouch(event.index)) {
                Log::Warning("Input: touch ", event.index, " came down while already down; taken as a move");
                MoveTouch(*touch, event.position);
                return;
            }
            TouchState touch;
            touch.fingerId = event.index;
            touch.position = touch.previous = event.position;
            s.touchStates.push_back(touch);
            // Stays set after the finger lifts; Reset clears it.
            s.touchSeen = true;
            return;
        }
        case InputEventType::TouchMove: {
            TouchState* touch = LiveTouch(event.index);
            if (!touch) {
                Log::Warning("Input: ignored a move of touch ", event.index, ", which is not down");
                return;
            }
            MoveTouch(*touch, event.position);
            return;
        }
        case InputEventType::TouchUp:
            EndTouch(event, TouchPhase::Ended);
            return;
        case InputEventType::TouchCancel:
            EndTouch(event, TouchPhase::Canceled);
            return;
        case InputEventType::WindowSize:
            if (event.width <= 0 || event.height <= 0) {
                Log::Error("Input: ignored a window size of ", event.width, " x ", event.height);
                return;
            }
            if (event.width > Input::kMaxScreenSide || event.height > Input::kMaxScreenSide)
                Log::Warning("Input: a window size of ", event.width, " x ", event.height, " is larger than ",
                             Input::kMaxScreenSide, " on a side; taken as at most that");
            // The sides are limited separately, so 20000 x 720 becomes 16384 x 720 and the
            // proportions are not kept.
            s.width = std::min(event.width, Input::kMaxScreenSide);
            s.height = std::min(event.height, Input::kMaxScreenSide);
            return;
    }
    // The cases above all return, so this is reached only by a type value that matches none of
    // them.
    Log::Error("Input: ignored an event of unknown type ", static_cast<int>(event.type));
}

// Must run before the frame's events are applied: the removal looks at the phases left by the last
// frame, and the loop below then overwrites them and sets the base for this frame's movement.
void StartTouchFrame() {
    State& s = S();
    // Touches reported as ended last frame are gone now.
    std::erase_if(s.touchStates, [](const TouchState& touch) {
        return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    });
    for (TouchState& touch : s.touchStates) {
        touch.previous = touch.position;
        // A postponed end takes effect now. The record is already not live, so no event of this
        // frame can alter it, and its delta will be 0.
        if (touch.endNextFrame) {
            touch.phase = touch.endPhase;
            touch.endNextFrame = false;
        } else {
            // The default for a finger that gets no event this frame; MoveTouch changes it if a
            // move arrives.
            touch.phase = TouchPhase::Stationary;
        }
    }
}

void FinishTouchFrame() {
    State& s = S();
    s.touches.clear();
    for (const TouchState& state : s.touchStates) {
        Touch touch;
        touch.fingerId = state.fingerId;
        touch.position = state.position;
        // A new touch reports no movement even if it moved after landing: down at (10, 10) and a
        // move to (30, 10) in one frame give position (30, 10) and delta 0.
        touch.deltaPosition =
            state.phase == TouchPhase::Began ? Vector2(0.0f) : state.position - state.previous;
        touch.phase = state.phase;
        s.touches.push_back(touch);
    }
}

}  // namespace

void Input::Push(const InputEvent& event) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.pendingMutex);
    s.pending.push_back(event);
}

void Input::BeginFrame() {
    State& s = S();
    ++s.frame;
    for (Digital& d : s.keys)
        d.NewFrame();
    for (Digital& d : s.padButtons)
        d.NewFrame();
    for (Digital& d : s.mouseButtons)
        d.NewFrame();
    for (Digital& d : s.buttons)
        d.NewFrame();
    StartTouchFrame();

    s.frameEvents.clear();
    // During a hold the queue is left untouched while Push keeps adding to it, so nothing is lost
    // and the order is kept for the first frame after the hold.
    if (!s.holdPending) {
        std::lock_guard<std::mutex> lock(s.pendingMutex);
        // Swapping holds the lock for a constant time however many events wait, and the vector
        // cleared above becomes the new queue.
        s.frameEvents.swap(s.pending);
    }
    // The lock is released by now, so a source may call Push without blocking on itself; such an
    // event waits in the queue for a later frame.
    if (s.source) s.source->Poll(s.frame, s.frameEvents);
    s.playerInput = false;
    for (const InputEvent& event : s.frameEvents) {
        // Recording comes before Apply, so events that Apply then ignores are recorded too, and
        // they also count as player input below.
        if (s.recorder) s.recorder->Record(s.frame, event);
        if (event.type != InputEventType::WindowSize) s.playerInput = true;
        Apply(event);
    }
    FinishTouchFrame();
}

std::int64_t Input::FrameCount() {
    return S().frame;
}

bool Input::PlayerInputThisFrame() {
    return S().playerInput;
}

void Input::SetConfig(InputConfig config) {
    State& s = S();
    s.config = std::move(config);
    s.buttons.assign(s.config.Buttons().size(), Digital{});
    // Sets `held` directly and not through Press: a key already down when the config arrives makes
    // its button held without a false `down`. Letting go later still raises `up`.
    for (std::size_t i = 0; i < s.buttons.size(); ++i)
        s.buttons[i].held = ButtonHeld(s.config.Buttons()[i]);
    s.reportedUnknown.clear();
}

const InputConfig& Input::Config() {
    return S().config;
}

void Input::SetSource(InputSource* source) {
    S().source = source;
}

void Input::SetRecorder(InputRecorder* recorder) {
    S().recorder = recorder;
}

}  // namespace ew

// Defined outside the header because it uses types private to this file. Callers can still hold it
// by shared_ptr, which remembers how to delete the object from where it was made.
struct ew::InputDeviceState {
    std::array<Digital, kKeyCount> keys{};
    std::array<Digital, kPadButtonCount> padButtons{};
    std::array<float, kPadAxisCount> padAxes{};
    std::array<Digital, Input::kMouseButtonCount> mouseButtons{};
    Vector2 mouse{0.0f};
    int width = 0, height = 0;
    std::vector<TouchState> touchStates;
    std::vector<Touch> touches;
    std::vector<InputEvent> frameEvents;
    std::vector<Digital> buttons;
    std::int64_t frame = -1;
    bool playerInput = false;
};

namespace ew {

// Copies by value, so later frames don't change the result. Pending events, the hold flag and the
// two touch screen flags are not part of it.
std::shared_ptr<const InputDeviceState> Input::SaveDevices() {
    const State& s = S();
    auto kept = std::make_shared<InputDeviceState>();
    kept->keys = s.keys;
    kept->padButtons = s.padButtons;
    kept->padAxes = s.padAxes;
    kept->mouseButtons = s.mouseButtons;
    kept->mouse = s.mouse;
    kept->width = s.width;
    kept->height = s.height;
    kept->touchStates = s.touchStates;
    kept->touches = s.touches;
    kept->frameEvents = s.frameEvents;
    kept->buttons = s.buttons;
    kept->frame = s.frame;
    kept->playerInput = s.playerInput;
    return kept;
}

void Input::RestoreDevices(const InputDeviceState& kept) {
    State& s = S();
    s.keys = kept.keys;
    s.padButtons = kept.padButtons;
    s.padAxes = kept.padAxes;
    s.mouseButtons = kept.mouseButtons;
    s.mouse = kept.mouse;
    s.width = kept.width;
    s.height = kept.height;
    s.touchStates = kept.touchStates;
    s.touches = kept.touches;
    s.frameEvents = kept.frameEvents;
    s.frame = kept.frame;
    s.playerInput = kept.playerInput;
    // Named buttons follow the config, which may have changed since.
    if (kept.buttons.size() == s.config.Buttons().size()) {
        s.buttons = kept.buttons;
    } else {
        // Here the saved entries don't fit the current config. The new ones take `held` from the
        // keys, pad buttons and axes restored above, so those assignments must come first; `down`
        // and `up` start false.
        s.buttons.assign(s.config.Buttons().size(), Digital{});
        for (std::size_t i = 0; i < s.buttons.size(); ++i)
            s.buttons[i].held = ButtonHeld(s.config.Buttons()[i]);
    }
}

void Input::HoldPending(bool held) {
    S().holdPending = held;
}

const std::vector<InputEvent>& Input::FrameEvents() {
    return S().frameEvents;
}

InputSource* Input::Source() {
    return S().source;
}

InputRecorder* Input::Recorder() {
    return S().recorder;
}

void Input::Reset() {
    State& s = S();
    {
        // Other threads may be pushing during a reset, so clearing the queue needs the lock; the
        // remaining fields are used on the main thread.
        std::lock_guard<std::mutex> lock(s.pendingMutex);
        s.pending.clear();
    }
    s.frameEvents.clear();
    s.keys = {};
    s.padButtons = {};
    s.padAxes = {};
    s.mouseButtons = {};
    s.mouse = Vector2(0.0f);
    s.width = kDefaultScreenWidth;
    s.height = kDefaultScreenHeight;
    s.touchStates.clear();
    s.touches.clear();
    s.touchScreen = false;
    s.touchSeen = false;
    // Emptied together with `buttons` below, which keeps the two the same length.
    s.config = InputConfig();
    s.buttons.clear();
    s.reportedUnknown.clear();
    s.source = nullptr;
    s.recorder = nullptr;
    s.frame = -1;
    s.playerInput = false;
    s.holdPending = false;
}

bool Input::GetButton(std::string_view name) {
    const Digital* button = NamedButton(name);
    return button && button->held;
}

bool Input::GetButtonDown(std::string_view name) {
    const Digital* button = NamedButton(name);
    return button && button->down;
}

bool Input::GetButtonUp(std::string_view name) {
    const Digital* button = NamedButton(name);
    return button && button->up;
}

float Input::GetAxisRaw(std::string_view name) {
    const InputControl* control = S().config.FindAxis(name);
    if (!control) {
        ReportUnknown("axis", name);
        return 0.0f;
    }
    bool positive = false, negative = false;
    for (const InputBinding& binding : control->bindings) {
        const int direction = Direction(binding);
        // Bindings on the same side don't add up: two held keys with + and one with - give 1 - 1 =
        // 0, and the two + keys alone give 1.
        positive = positive || direction > 0;
        negative = negative || direction < 0;
    }
    return static_cast<float>(static_cast<int>(positive) - static_cast<int>(negative));
}

float Input::GetAxis(std::string_view name) {
    return GetAxisRaw(name);
}

bool Input::GetKey(Key key) {
    const Digital* d = KeyState(key);
    return d && d->held;
}
bool Input::GetKeyDown(Key key) {
    const Digital* d = KeyState(key);
    return d && d->down;
}
bool Input::GetKeyUp(Key key) {
    const Digital* d = KeyState(key);
    return d && d->up;
}

bool Input::GetPadButton(PadButton button) {
    const Digital* d = PadState(button);
    return d && d->held;
}
bool Input::GetPadButtonDown(PadButton button) {
    const Digital* d = PadState(button);
    return d && d->down;
}
bool Input::GetPadButtonUp(PadButton button) {
    const Digital* d = PadState(button);
    return d && d->up;
}
float Input::GetPadAxis(PadAxis axis) {
    return AxisValue(axis);
}

bool Input::GetMouseButton(int button) {
    const Digital* d = MouseState(button);
    return d && d->held;
}
bool Input::GetMouseButtonDown(int button) {
    const Digital* d = MouseState(button);
    return d && d->down;
}
bool Input::GetMouseButtonUp(int button) {
    const Digital* d = MouseState(button);
    return d && d->up;
}
Vector3 Input::MousePosition() {
    return Vector3(S().mouse, 0.0f);
}

// Counts touches that ended or were canceled this frame as well, so check the phase before
// treating one as a finger still down.
int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    const std::vector<Touch>& touches = S().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::Error("Input: GetTouch(", index, ") with ", touches.size(), " touches");
        return Touch{};
    }
    return touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
    return S().touches;
}

void Input::SetTouchScreen(bool primary) {
    S().touchScreen = primary;
}

bool Input::TouchScreen() {
    return S().touchScreen;
}

bool Input::TouchSeen() {
    return S().touchSeen;
}

int Input::ScreenWidth() {
    return S().width;
}
int Input::ScreenHeight() {
    return S().height;
}

}  // namespace ew
