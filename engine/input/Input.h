#pragma once
// Input: the input state that game code reads, as static functions over one
// process-wide state (main thread, except Push).
//
// Frame semantics: platform backends call Push(event) whenever their platform
// reports something; the frame loop calls BeginFrame() once at the start of
// every frame. BeginFrame applies, in order, everything pushed since the last
// frame and then whatever the installed InputSource yields for this frame
// number, and from that computes this frame's down/up flags and touch phases.
// Between two BeginFrame calls every query returns the same answer.
//
// Keys, pad buttons and mouse buttons: Get*() is "held now", Get*Down() is true
// only in the frame it went down (also when it went down and up within that one
// frame), Get*Up() only in the frame it was released.
//
// Named controls come from the InputConfig given to SetConfig:
//   GetButton/Down/Up(name) as above, over all inputs bound to the button
//   (Down when the first of them goes down, Up when the last is released).
//   GetAxisRaw(name) is -1, 0 or +1: a held key or pad button gives its sign,
//   a pad axis beyond the dead zone (kDeadZone) gives the side it is on, and
//   positive and negative together cancel to 0. GetAxis(name) equals the raw
//   value: the game moves on a grid, so no smoothing.
//   An unknown name reads as not pressed / 0 and logs one error per name (not
//   every frame) until the next SetConfig or Reset.
//
// Positions are window pixels, origin at the bottom-left, y up. The window is
// 1280 x 720 until a WindowSize event says otherwise.
//
// Bad input: events that cannot be applied (a mouse button outside 0..4, a
// window of size zero, a touch move for a finger that is not down, a key code
// out of range, a pad axis value that is not finite) are ignored with a
// logged message; pad axis values are clamped to -1..1. Queries with an index
// out of range read as not pressed; GetTouch out of range logs an error and
// returns a Touch with fingerId -1.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"

namespace ew {

class InputSource;
class InputRecorder;
// What the devices hold at one moment (see Input::SaveDevices).
struct InputDeviceState;

class Input {
public:
    static constexpr float kDeadZone = 0.5f;
    static constexpr int kMouseButtonCount = 5;
    static constexpr int kDefaultScreenWidth = 1280;
    // The largest side a window size event may give (larger ones are
    // brought down to it; a replay line asking for more is refused).
    static constexpr int kMaxScreenSide = 16384;
    static constexpr int kDefaultScreenHeight = 720;

    // Backends: queue an event for the next BeginFrame (safe from any thread).
    static void Push(const InputEvent& event);
    // Frame loop: start a frame (see above). Frames count from 0 after Reset.
    static void BeginFrame();
    // The number of the current frame; -1 before the first BeginFrame.
    static std::int64_t FrameCount();
    // Whether the current frame's input held anything from the player (keys,
    // buttons, pointer, touches, pads), not only a window's new size.
    static bool PlayerInputThisFrame();

    static void SetConfig(InputConfig config);
    static const InputConfig& Config();
    // Polled by every BeginFrame with its frame number; nullptr for none. Not owned.
    static void SetSource(InputSource* source);
    // Given every event BeginFrame applies, with its frame number; nullptr for none. Not owned.
    static void SetRecorder(InputRecorder* recorder);
    // Forgets everything: device state, pending events, config, source, recorder, frame count.
    static void Reset();

    // Re-simulation (the game's undo replays a level's recorded input inside
    // one frame): the devices' state (keys, buttons, axes, pointer, touches,
    // the window's size, the frame number) is kept and later put back, so the
    // replayed frames start from what the devices held then and the live game
    // goes on from what they hold now. Config, source and recorder stay.
    static std::shared_ptr<const InputDeviceState> SaveDevices();
    static void RestoreDevices(const InputDeviceState& state);
    // While held, BeginFrame leaves the events pushed by the platform queued
    // for the first frame after the hold (replayed frames see only the source's).
    static void HoldPending(bool held);
    // The events the current frame applied, in order (a recorder that needs no install).
    static const std::vector<InputEvent>& FrameEvents();
    static InputSource* Source();
    static InputRecorder* Recorder();

    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static float GetAxis(std::string_view name);

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool GetPadButton(PadButton button);
    static bool GetPadButtonDown(PadButton button);
    static bool GetPadButtonUp(PadButton button);
    static float GetPadAxis(PadAxis axis);

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 MousePosition();

    static int TouchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    // Whether the player plays with fingers: the platform says the screen is
    // the device's main pointer (a phone's browser), or a finger has touched
    // the screen since the start (a laptop's touch screen). The game shows
    // its on-screen buttons then. Reset forgets both.
    static void SetTouchScreen(bool primary);
    static bool TouchScreen();
    static bool TouchSeen();
    static bool PlaysByTouch() { return TouchScreen() || TouchSeen(); }

    static int ScreenWidth();
    static int ScreenHeight();
};

}  // namespace ew
