/*
 * Runs the game in an SDL window with an OpenGL ES 3 context: it turns SDL events into the
 * engine's input events, steps the world, shows what was drawn and paces the loop. Open must
 * succeed before Attach, which gives the world the device and the first screen size, and Run comes
 * after that. Each turn of Run pumps events, steps one frame, presents it if something was drawn,
 * then waits for the display, a timer or new input. Window size and drawable size are kept apart,
 * because events come in window units and the engine works in pixels with y up.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/core/Redraw.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/sdl/SdlSystemLanguage.h"
#include "engine/render/RenderSystem.h"

namespace ew {

namespace {

// Scancodes name the place of a key, not its letter, so bindings keep their position on other
// keyboard layouts. The range cases need Key to list its letters, digits, F keys and keypad digits
// in SDL's order without gaps: SDL_SCANCODE_C is two after A and gives Key::A plus 2. Keys not
// listed give nullopt and PumpEvents drops them.
std::optional<Key> TranslateKey(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (code - SDL_SCANCODE_KP_1));
    switch (code) {
        // SDL places 0 after 9, outside the range from 1 to 9, so both zeros are mapped by hand.
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_KP_0:
            return Key::Keypad0;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        case SDL_SCANCODE_KP_ENTER:
            return Key::KeypadEnter;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_KP_PLUS:
            return Key::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS:
            return Key::KeypadMinus;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        default:
            return std::nullopt;
    }
}

// SDL's mouse buttons are 1-based (left, middle, right, x1, x2); ours are
// left, right, middle, side, side.
int TranslateMouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            // No button of ours; PumpEvents skips the event.
            return -1;
    }
}

}  // namespace

SdlPlatform::SdlPlatform() = default;
SdlPlatform::~SdlPlatform() {
    Close();
}

// SDL's video must be running already, otherwise there is no current driver and the display's
// bounds are not looked at.
PictureSize SdlPlatform::WindowSizeFor(const Options& options) {
    PictureSize size = PictureSize::Fit({options.width, options.height}, Input::kMaxScreenSide);
    // A window larger than the screen cannot be shown or used; it opens at
    // the largest size of the same shape that fits the display's usable area.
    // Drivers without a display (offscreen, dummy) draw any size the GL
    // device allows, so screenshots keep the size asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool hasDisplay =
        driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    SDL_Rect usable;
    // usable is filled by the bounds call, so the tests that read it have to stand after that
    // call. Full screen skips the fitting, as the window takes the desktop's size there.
    if (hasDisplay && !options.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0 && (size.width > usable.w || size.height > usable.h)) {
        // The tighter side sets the scale for both, which keeps the shape: a size of 3840 x 1080
        // on a usable area of 1920 x 1080 gives min(0.5, 1.0) and opens at 1920 x 540. The cast
        // rounds down, so the result does not grow past the area, and the lower limit of 1 keeps a
        // very narrow shape from losing a side.
        const double scale =
            std::min(static_cast<double>(usable.w) / size.width, static_cast<double>(usable.h) / size.height);
        const PictureSize fitted{std::max(1, static_cast<int>(size.width * scale)),
                                 std::max(1, static_cast<int>(size.height * scale))};
        Log::Warning("SDL: a window of ", options.width, " x ", options.height, " does not fit the display (",
                     usable.w, " x ", usable.h, "); opening it at ", fitted.width, " x ", fitted.height);
        size = fitted;
    } else if (size.width != options.width || size.height != options.height) {
        Log::Warning("SDL: a window of ", options.width, " x ", options.height, " is larger than ",
                     Input::kMaxScreenSide, " on a side; opening it at ", size.width, " x ", size.height);
    }
    return size;
}

namespace {

// The window the settings change (one window per process).
SDL_Window* gSettingsWindow = nullptr;

bool OpenUrlInBrowser(const char* url) {
    // SDL hands the address to the desktop's opener as one argument; no
    // shell sees it.
    if (SDL_OpenURL(url) == 0) return true;
    Log::Warning("SDL: cannot open ", url, ": ", SDL_GetError());
    // The failure has been logged; clearing it keeps a later SDL_GetError from reporting it again.
    SDL_ClearError();
    return false;
}

// Application gets this as a plain function without a platform object, hence the window pointer at
// file level. It returns false when no window is open or SDL refuses the change.
bool SetWindowFullScreen(bool on) {
    return gSettingsWindow &&
           SDL_SetWindowFullscreen(gSettingsWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

// Centred again after the change, since resizing alone keeps the old corner. SDL_SetWindowSize
// reports no result, so true means only that there was a window to ask.
bool SetWindowSizeTo(int width, int height) {
    if (!gSettingsWindow) return false;
    SDL_SetWindowSize(gSettingsWindow, width, height);
    SDL_SetWindowPosition(gSettingsWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return true;
}

}  // namespace

bool SdlPlatform::Open(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::Error("SDL: cannot start video: ", SDL_GetError());
        return false;
    }
    // The game asks for the desktop's language on its first run.
    SystemLanguage::SetSource(&SdlSystemLanguage);
    // The mouse stays a mouse (Input has both); real touches arrive as fingers.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer multisamples its own buffer; the window needs none.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Asked for after SDL's video has started, because the fitting looks at the driver and the
    // display.
    const PictureSize size = WindowSizeFor(options);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (!window) {
        Log::Error("SDL: cannot open a window: ", SDL_GetError());
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Error("SDL: no OpenGL ES 3.0 context: ", SDL_GetError());
        SDL_DestroyWindow(window);
        return false;
    }
    // Stored before the device is tried, so that Close can take the window and context down again
    // if Initialize fails.
    window_ = window;
    context_ = context;
    options_ = options;
    gSettingsWindow = window;
    Application::SetUrlOpener(&OpenUrlInBrowser);
    Application::SetWindowControl({&SetWindowFullScreen, &SetWindowSizeTo});
    // Not every driver can sync to the display (Xvfb cannot): a timer at the
    // display's rate paces the frames there.
    vsyncWorks_ = SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) == 0 && options.vsync;
    if (!vsyncWorks_) SDL_ClearError();
    SDL_DisplayMode mode;
    // SDL gives a rate of 0 when it does not know it; refreshSeconds_ then keeps the value it had.
    // A display at 50 Hz gives 0.02 s.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate > 0)
        refreshSeconds_ = 1.0 / mode.refresh_rate;
    // The device loads its GL functions through SDL, which needs the context that
    // SDL_GL_CreateContext has just made current.
    device_ = std::make_unique<GlRenderDevice>(&SDL_GL_GetProcAddress);
    if (!device_->Initialize()) {
        Close();
        return false;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // SDL sends button and axis events only for opened controllers. Those already plugged in
        // are opened here, later ones when PumpEvents hears of them.
        if (SDL_IsGameController(i)) SDL_GameControllerOpen(i);
    }
    UpdateSize();
    return true;
}

// Takes things down in reverse order: the device's GL objects need the context, and the context
// needs its window. Pointers are cleared at the end, so a second call, such as the destructor's
// after an explicit Close, leaves SDL alone. The window functions are taken back from Application
// because their window is gone.
void SdlPlatform::Close() {
    device_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (context_ || window_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    context_ = window_ = nullptr;
    gSettingsWindow = nullptr;
    Application::SetWindowControl({});
}

void SdlPlatform::Attach(World& world) {
    world.System<RenderSystem>().SetDevice(device_.get());
    // The size is pushed by hand, as SDL reports changes and the window may keep its first size.
    Input::Push(InputEvent::WindowSize(drawableWidth_, drawableHeight_));
}

void SdlPlatform::UpdateSize() {
    auto* window = static_cast<SDL_Window*>(window_);
    // On a high-DPI screen the drawable has more pixels than the window has units. PumpEvents uses
    // the ratio of the two to place the mouse.
    SDL_GL_GetDrawableSize(window, &drawableWidth_, &drawableHeight_);
    SDL_GetWindowSize(window, &windowWidth_, &windowHeight_);
}

bool SdlPlatform::PumpEvents() {
    // Window coordinates to drawable pixels, with y up.
    const auto toPixels = [this](float x, float y) {
        // With a window of 1280 x 720 and a drawable of 2560 x 1440 both factors are 2, so the
        // point (100, 50) becomes (200, 1440 - 100) = (200, 1340). A window side of 0 gives a
        // factor of 1 instead of a division by zero.
        const float sx =
            windowWidth_ > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_) : 1;
        const float sy =
            windowHeight_ > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_) : 1;
        return Vector2(x * sx, static_cast<float>(drawableHeight_) - y * sy);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Only noted here: the rest of the queue is still handled, and the result at the
                // end tells Run to stop.
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                // An uncovered or restored window may have lost its picture.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN)
                    Redraw::Request();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateSize();
                    // A size with an empty side is not passed on, so the engine goes on with the
                    // last usable one.
                    if (drawableWidth_ > 0 && drawableHeight_ > 0)
                        Input::Push(InputEvent::WindowSize(drawableWidth_, drawableHeight_));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key makes SDL repeat the press; only the first one is passed on.
                if (e.key.repeat) break;
                if (auto key = TranslateKey(e.key.keysym.scancode))
                    Input::Push(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key));
                break;
            case SDL_MOUSEMOTION:
                // SDL can make mouse events out of touches. The finger cases below handle the
                // touch itself, so taking both would count it twice.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::Push(InputEvent::MouseMove(
                    toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                const int button = TranslateMouseButton(e.button.button);
                if (button < 0) break;
                const Vector2 at = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                Input::Push(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(button, at)
                                                          : InputEvent::MouseUp(button, at));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Fingers come normalised to the window, y down.
                const Vector2 at(e.tfinger.x * static_cast<float>(drawableWidth_),
                                 (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight_));
                const int finger = static_cast<int>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    Input::Push(InputEvent::TouchDown(finger, at));
                } else if (e.type == SDL_FINGERMOTION) {
                    Input::Push(InputEvent::TouchMove(finger, at));
                } else {
                    Input::Push(InputEvent::TouchUp(finger, at));
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // For this event, which is a device index, the same kind of number
                // SDL_GameControllerOpen takes.
                SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // Our pad buttons follow SDL's order.
                if (e.cbutton.button < kPadButtonCount) {
                    const auto button = static_cast<PadButton>(e.cbutton.button);
                    Input::Push(e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::PadDown(button)
                                                                   : InputEvent::PadUp(button));
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis < kPadAxisCount) {
                    const auto axis = static_cast<PadAxis>(e.caxis.axis);
                    // SDL's range runs from -32768 to 32767. Dividing by 32767 makes the positive
                    // end exactly 1 and the negative end slightly less than -1, so the next line
                    // cuts it off.
                    float v = static_cast<float>(e.caxis.value) / 32767.0f;
                    v = v < -1.0f ? -1.0f : v;
                    // SDL's sticks count down as positive; ours count up.
                    if (axis == PadAxis::LeftY || axis == PadAxis::RightY) v = -v;
                    Input::Push(InputEvent::PadAxisMoved(axis, v));
                }
                break;
            default:
                break;
        }
    }
    return !quit_;
}

void SdlPlatform::Present() {
    if (!window_) return;
    // The device has to put its picture into the window's back buffer before the swap shows that
    // buffer.
    device_->Present(drawableWidth_, drawableHeight_);
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

// Sleeps until the next step of a steady beat. nextFrame is the caller's deadline in performance
// counter ticks and carries over between calls. It advances by one step from the old deadline, not
// from now, so small delays do not add up.
void SdlPlatform::HoldFrameRate(std::uint64_t& nextFrame, double interval) {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const auto step = static_cast<Uint64>(interval * static_cast<double>(frequency));
    const Uint64 now = SDL_GetPerformanceCounter();
    nextFrame += step;
    // Late by more than a frame (a slow frame, a sleep): start counting again.
    if (nextFrame + step < now || nextFrame > now + 2 * step) nextFrame = now;
    // The values are unsigned, so the test must come before the subtraction. Division rounds down
    // to whole milliseconds: 11.7 ms left sleeps for 11, and the fixed beat makes up the rest
    // later.
    if (nextFrame > now) SDL_Delay(static_cast<Uint32>((nextFrame - now) * 1000 / frequency));
}

// Returns the number of frames stepped. With frames at 0 or less it runs until something asks to
// quit; with fixedDelta above 0 each frame gets that time and the loop neither paces nor sleeps.
long long SdlPlatform::Run(World& world, long long frames, double fixedDelta,
                           const std::function<void(long long)>& afterFrame) {
    long long done = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 nextFrame = last;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    RenderSystem& render = world.System<RenderSystem>();
    render.SetSkipUnchanged(options_.idleSleep);
    // Once the player is quiet, ambient motion alone is drawn 15 times a
    // second (low power: half that).
    render.SetAmbientRate(!options_.idleSleep ? 0.0
                          : options_.lowPower ? RenderSystem::kAmbientRate / 2.0
                                              : RenderSystem::kAmbientRate);
    const double interval = options_.lowPower ? 1.0 / 30.0 : refreshSeconds_;
    while (!quit_ && (frames <= 0 || done < frames)) {
        // The game's own Quit (a menu's button) ends the loop like a closed window.
        if (Application::QuitRequested()) break;
        if (!PumpEvents()) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // The real time between frames drives the world; a stall (a dragged
        // window) counts as at most a quarter second.
        double delta = fixedDelta > 0.0 ? fixedDelta : static_cast<double>(now - last) / frequency;
        // Taken before the world runs, so the time this frame costs is part of the next delta.
        last = now;
        // The limit also holds for a fixed step: a fixedDelta of 0.5 would run as 0.25.
        if (delta > 0.25) delta = 0.25;
        world.Frame(delta);
        ++done;
        // Called for undrawn frames too, and before Present, so the callback runs ahead of the
        // swap.
        if (afterFrame) afterFrame(done);
        const bool drew = render.drewLastFrame();
        if (drew) Present();
        if (fixedDelta > 0.0) continue;  // exact runs (screenshots) go as fast as they can
        if (drew || !options_.idleSleep) {
            // The swap waited for the display already where vsync works.
            if (!vsyncWorks_ || options_.lowPower) HoldFrameRate(nextFrame, interval);
            continue;
        }
        // Nothing new to show: sleep until input, the world's next need or
        // the next ambient frame.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        // The nearer of the two needs sets the sleep, so neither the world nor the ambient motion
        // is kept waiting for the other.
        const double wait = FramePacer::SleepAfterUndrawnFrame(
            std::min(FramePacer::IdleWait(world, 0.25), render.SecondsUntilAmbientFrame()), interval, spent);
        // Whole milliseconds, rounded up: waking a hair early would only spin
        // frames until the step is due.
        if (wait > 0.0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000.0)));
        // The beat starts afresh after a sleep, so HoldFrameRate does not take the pause for
        // lateness.
        nextFrame = SDL_GetPerformanceCounter();
    }
    return done;
}

}  // namespace ew
